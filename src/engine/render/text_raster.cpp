/*
 * Turns UTF-8 text into pixel sizes and 8-bit coverage bitmaps with SDL2_ttf. One face is held
 * open and switched to the requested size and weight, so measuring and drawing share state that
 * each call may change. Opening checks the file and loads the face once as a trial; after that,
 * both measuring and rasterizing fetch the face through font() and split the text at newlines. The
 * layout's measurer rests on the same measurements, scaled to fractional font sizes.
 */
#include "engine/render/text_raster.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace eng {

namespace {

// Empty pieces are kept, so "a\n\nb" gives three lines and "a\n" gives two; a blank or trailing
// line still takes up height.
std::vector<std::string> splitLines(const std::string& utf8) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = utf8.find('\n', start);
    lines.push_back(utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// A line that cannot be measured counts as zero wide, so it never widens the block.
int lineWidth(TTF_Font* f, const std::string& line) {
  if (line.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

Result<std::unique_ptr<TextRasterizer>> TextRasterizer::open(const std::string& fontPath) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fontPath, ec)) {
    return Status::Fail("missing font " + fontPath + ": install fonts-wqy-microhei");
  }
  auto r = std::make_unique<TextRasterizer>();
  if (TTF_Init() != 0) {
    return Status::Fail(std::string("cannot start SDL2_ttf: ") + TTF_GetError() +
                        ": install libsdl2-ttf-2.0-0");
  }
  // Set only once TTF_Init has succeeded, so the destructor balances it with TTF_Quit even when a
  // later step here fails.
  r->ttfInit_ = true;
  r->path_ = fontPath;
  // Trial load: an unreadable font fails here rather than at the first label, and the face stays
  // open for later calls.
  if (!r->font(32, false)) {
    return Status::Fail("cannot read font " + fontPath + ": " + TTF_GetError() +
                        ": reinstall fonts-wqy-microhei");
  }
  return r;
}

TextRasterizer::~TextRasterizer() {
  // The face must be closed while SDL2_ttf is still running, hence before TTF_Quit.
  if (face_) TTF_CloseFont(face_);
  face_ = nullptr;
  if (ttfInit_) TTF_Quit();
}

TTF_Font* TextRasterizer::font(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  if (!face_) {
    face_ = TTF_OpenFontIndex(path_.c_str(), pixelSize, 0);
    if (!face_) {
      Log::error("cannot open font " + path_ + " at " + std::to_string(pixelSize) +
                 " px: " + TTF_GetError());
      return nullptr;
    }
    TTF_SetFontHinting(face_, TTF_HINTING_LIGHT);
    faceSize_ = pixelSize;
    faceBold_ = false;
  }
  // Each change drops the face's glyph cache; labels are set once into the atlas,
  // so that costs little.
  if (faceSize_ != pixelSize) {
    if (TTF_SetFontSize(face_, pixelSize) != 0) {
      Log::error("cannot set font " + path_ + " to " + std::to_string(pixelSize) +
                 " px: " + TTF_GetError());
      return nullptr;
    }
    // Recorded only after the change succeeded, so a failed size is tried again on the next call.
    faceSize_ = pixelSize;
  }
  if (faceBold_ != bold) {
    TTF_SetFontStyle(face_, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    faceBold_ = bold;
  }
  return face_;
}

glm::ivec2 TextRasterizer::measure(const std::string& utf8, int pixelSize, bool bold) {
  if (utf8.empty()) return {0, 0};
  TTF_Font* f = font(pixelSize, bold);
  if (!f) return {0, 0};
  const auto lines = splitLines(utf8);
  int w = 0;
  for (const auto& line : lines) w = std::max(w, lineWidth(f, line));
  return {w, TTF_FontLineSkip(f) * static_cast<int>(lines.size())};
}

bool TextRasterizer::rasterize(const std::string& utf8, int pixelSize, bool bold, TextAlign align,
                               TextBitmap& out) {
  out = TextBitmap{};
  if (utf8.empty()) return true;
  TTF_Font* f = font(pixelSize, bold);
  if (!f) return false;
  const auto lines = splitLines(utf8);
  // Asks for the same size and weight as above, so `f` stays set as needed.
  const glm::ivec2 size = measure(utf8, pixelSize, bold);
  // Text of nothing but newlines has no width: it succeeds with an empty bitmap.
  if (size.x <= 0 || size.y <= 0) return true;
  out.width = size.x;
  out.height = size.y;
  out.coverage.assign(static_cast<std::size_t>(size.x * size.y), 0);
  const int skip = TTF_FontLineSkip(f);
  const SDL_Color white{255, 255, 255, 255};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, lines[i].c_str(), white);
    if (!s) {
      Log::error(std::string("cannot render text: ") + TTF_GetError());
      return false;
    }
    // Blended output is 32-bit ARGB: the coverage sits in the alpha channel.
    const int w = std::min(s->w, out.width);
    const int x0 = align == TextAlign::Left    ? 0
                   : align == TextAlign::Right ? out.width - w
                                               : (out.width - w) / 2;
    const int y0 = static_cast<int>(i) * skip;
    SDL_LockSurface(s);
    // A rendered line can be taller than the space left below y0; the cut keeps the copy inside
    // the coverage buffer.
    const int rows = std::min(s->h, out.height - y0);
    for (int y = 0; y < rows; ++y) {
      // The pitch is in bytes and may include padding, so the row is found before casting to
      // 32-bit pixels.
      const auto* src = static_cast<const std::uint32_t*>(static_cast<const void*>(
          static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch));
      std::uint8_t* dst = &out.coverage[static_cast<std::size_t>((y0 + y) * out.width + x0)];
      for (int x = 0; x < w; ++x) {
        dst[x] = static_cast<std::uint8_t>((src[x] & s->format->Amask) >> s->format->Ashift);
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  return true;
}

glm::vec2 FontTextMeasurer::measure(const std::string& utf8, float fontSize) const {
  if (utf8.empty() || fontSize <= 0.0f) return {0.0f, 0.0f};
  // Measure at a whole pixel size near the request and scale, so any size works.
  const int px = std::clamp(static_cast<int>(std::lround(fontSize)), TextRasterizer::kMinPixelSize,
                            TextRasterizer::kMaxPixelSize);
  const glm::ivec2 s = rasterizer_->measure(utf8, px, false);
  // For example, size 18.4 is measured at 18 px; a width of 90 becomes 90 * 18.4 / 18 = 92.
  return glm::vec2(s) * (fontSize / static_cast<float>(px));
}

}  // namespace eng
