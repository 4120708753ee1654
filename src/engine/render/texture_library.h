#pragma once
// TextureLibrary: textures a game generates by its own code (icons, card faces), kept by
// name in the World so images and materials can name them like the built-in patterns of
// texture_gen.h. A built-in pattern's name wins over a library entry of the same name.
//
// Images are made when they are added; the renderer uploads each name once, at first
// use, so add every texture before the first frame that draws it. Re-adding a name
// replaces the stored image (a renderer that already uploaded it keeps its copy).
#include <map>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/render/texture_gen.h"

namespace eng {

class TextureLibrary final : public WorldSystem {
 public:
  Phase phase() const override { return Phase::Late; }
  void step(World& /*world*/, float /*dt*/) override {}

  // Stores `image` under `name` (width and height > 0, rgba of width * height * 4 bytes);
  // false, and nothing stored, for an image of the wrong shape.
  bool add(const std::string& name, TextureImage image);
  // The image stored under `name`, or null.
  const TextureImage* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }

 private:
  std::map<std::string, TextureImage, std::less<>> images_;
};

// Looks `name` up as a built-in pattern, then in the world's library; false when neither
// has it (and `out` untouched).
bool findTexture(const World& world, std::string_view name, TextureImage& out);

}  // namespace eng
