#pragma once
// PNG files of RGBA pixels (screenshots).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace eng {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4, top row first

  // RGBA of pixel (x, y) counted from the top-left; zeros outside the image.
  std::uint32_t at(int x, int y) const;
};

// Writes `image` as a PNG: ok, or the reason (naming `path`) when the file cannot be
// written or the image is empty.
Status writePng(const std::string& path, const RgbaImage& image);

}  // namespace eng
