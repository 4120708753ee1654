#pragma once
// Textures made by our own code, by name. Each is a greyscale-ish pattern near
// white, so a material's colour tints it; all repeat seamlessly.
//   "tiles"    square floor tiles with thin grout lines
//   "checker"  two-tone checkerboard of 2 x 2 squares
//   "stripes"  diagonal stripes (scroll uvOffset for moving backgrounds)
//   "bricks"   staggered brick rows for walls
//   "grid"     thin grid lines on white
//   "noise"    soft value noise for worn surfaces (fixed seed: always the same image)
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

struct TextureImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the bottom (GL order)
};

// The names above, in that order.
const std::vector<std::string_view>& generatedTextureNames();
// True for one of those names.
bool isGeneratedTextureName(std::string_view name);
// Builds the named texture; false (and `out` untouched) for an unknown name.
bool makeGeneratedTexture(std::string_view name, TextureImage& out);

// The mipmap levels below `image` (a power of two on each side), each the rounded mean
// of the 2 x 2 texels above it, down to 1 x 1. Made here rather than by the GL so a
// level drawn on its own is the very level the mipmapped texture holds.
std::vector<TextureImage> mipLevelsBelow(const TextureImage& image);

}  // namespace eng
