#pragma once
// A PNG write with its reason left in `error`, for tests that check or print it.
#include <string>

#include "engine/render/png_file.h"

inline bool writePngFile(const std::string& path, const eng::RgbaImage& image, std::string& error) {
  const eng::Status written = eng::writePng(path, image);
  error = written.error();
  return written.ok();
}
