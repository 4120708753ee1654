/*
 * Paints small greyscale patterns pixel by pixel and shrinks images into mipmap chains. A name
 * selects a shade function of pixel coordinates, which fill() runs over a square image, writing
 * the same value to red, green and blue with full alpha. The shade functions depend on nothing but
 * the coordinates, so a name gives the same image on each call. The mipmap step is separate and
 * takes an image of other sizes too.
 */
#include "engine/render/texture_gen.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace eng {
namespace {

// The patterns repeat every 128 pixels or a divisor of that, so opposite edges meet; another size
// has to stay a multiple of 128.
constexpr int kSize = 128;

TextureImage fill(const std::function<float(int, int)>& shade) {
  TextureImage t;
  t.width = kSize;
  t.height = kSize;
  t.rgba.resize(static_cast<std::size_t>(kSize * kSize * 4));
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Clamping comes first because converting an out-of-range float to a byte is undefined;
      // adding 0.5 rounds, so 0.82 gives 209.6 and stores 209.
      const auto v = static_cast<std::uint8_t>(std::clamp(shade(x, y), 0.0f, 1.0f) * 255.0f + 0.5f);
      std::uint8_t* p = &t.rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  return t;
}

// Distance in pixels to the nearest line of a grid with `cell` spacing (wrapping).
int lineDistance(int v, int cell) {
  const int m = v % cell;
  return std::min(m, cell - 1 - m);
}

float hash01(int x, int y) {
  // Unsigned arithmetic, so the overflowing products wrap predictably.
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float valueNoise(int x, int y, int cell) {
  const int cells = kSize / cell;
  const int cx = x / cell, cy = y / cell;
  const float fx = static_cast<float>(x % cell) / cell, fy = static_cast<float>(y % cell) / cell;
  // Lattice indices wrap, which needs `cell` to divide kSize: at x = 127 with cell 16, cx + 1 = 8
  // becomes 0, the left edge's column.
  auto at = [&](int i, int j) { return hash01((cx + i) % cells, (cy + j) % cells); };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
  const float b = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
  return a + (b - a) * sy;
}

}  // namespace

const std::vector<std::string_view>& generatedTextureNames() {
  // Each name here needs its branch in makeGeneratedTexture().
  static const std::vector<std::string_view> names = {"tiles",  "checker", "stripes",
                                                      "bricks", "grid",    "noise"};
  return names;
}

bool isGeneratedTextureName(std::string_view name) {
  const auto& names = generatedTextureNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool makeGeneratedTexture(std::string_view name, TextureImage& out) {
  if (name == "tiles") {
    out = fill([](int x, int y) {
      const int d = std::min(lineDistance(x, 64), lineDistance(y, 64));
      const float grain = 0.03f * (hash01(x / 8, y / 8) - 0.5f);
      return d < 2 ? 0.80f : 0.97f + grain;
    });
  } else if (name == "checker") {
    out = fill([](int x, int y) { return ((x / 64) + (y / 64)) % 2 == 0 ? 1.0f : 0.82f; });
  } else if (name == "stripes") {
    out = fill([](int x, int y) {
      const int d = (x + y) % 64;
      // Soft edges keep the scrolling stripes from shimmering.
      const float e =
          std::clamp(std::min(std::abs(d - 16), std::abs(d - 48)) / 2.0f - 7.0f, -1.0f, 1.0f);
      return 0.9f + 0.08f * e;
    });
  } else if (name == "bricks") {
    out = fill([](int x, int y) {
      const int row = y / 32;
      // Odd rows shift by half a brick. Wrapping keeps a brick cut by the image edge in one shade:
      // in row 1, x = 127 and x = 0 give xs 31 and 32, both brick 0.
      const int xs = (x + (row % 2) * 32) % kSize;
      const bool mortar = lineDistance(y, 32) < 2 || lineDistance(xs, 64) < 2;
      return mortar ? 0.70f : 0.95f - 0.06f * hash01(xs / 64 + row * 7, row);
    });
  } else if (name == "grid") {
    out = fill([](int x, int y) {
      return std::min(lineDistance(x, 32), lineDistance(y, 32)) < 1 ? 0.75f : 1.0f;
    });
  } else if (name == "noise") {
    out = fill([](int x, int y) {
      return 0.86f + 0.1f * valueNoise(x, y, 16) + 0.04f * valueNoise(x, y, 4);
    });
  } else {
    return false;
  }
  return true;
}

std::vector<TextureImage> mipLevelsBelow(const TextureImage& image) {
  std::vector<TextureImage> levels;
  levels.reserve(16);  // `above` points into it
  const TextureImage* above = &image;
  while (above->width > 1 || above->height > 1) {
    TextureImage next;
    next.width = std::max(1, above->width / 2);
    next.height = std::max(1, above->height / 2);
    next.rgba.resize(static_cast<std::size_t>(next.width) * next.height * 4);
    for (int y = 0; y < next.height; ++y) {
      for (int x = 0; x < next.width; ++x) {
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
              // On a side already 1 texel long the second sample clamps to the first, so the sum
              // still holds four values.
              const int sx = std::min(above->width - 1, 2 * x + dx);
              const int sy = std::min(above->height - 1, 2 * y + dy);
              sum += above->rgba[(static_cast<std::size_t>(sy) * above->width + sx) * 4 + c];
            }
          }
          next.rgba[(static_cast<std::size_t>(y) * next.width + x) * 4 + c] =
              static_cast<std::uint8_t>((sum + 2) / 4);
        }
      }
    }
    levels.push_back(std::move(next));
    above = &levels.back();
  }
  return levels;
}

}  // namespace eng
