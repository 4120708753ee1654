#include "engine/render/texture_library.h"

#include "engine/core/log.h"

namespace eng {

bool TextureLibrary::add(const std::string& name, TextureImage image) {
  const std::size_t want =
      image.width > 0 && image.height > 0
          ? static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4
          : 0;
  if (name.empty() || want == 0 || image.rgba.size() != want) {
    Log::error("texture \"" + name + "\" was not stored: its size is " +
               std::to_string(image.width) + " x " + std::to_string(image.height) + " with " +
               std::to_string(image.rgba.size()) + " bytes of pixels");
    return false;
  }
  images_[name] = std::move(image);
  return true;
}

const TextureImage* TextureLibrary::find(std::string_view name) const {
  auto it = images_.find(name);
  return it == images_.end() ? nullptr : &it->second;
}

bool findTexture(const World& world, std::string_view name, TextureImage& out) {
  if (makeGeneratedTexture(name, out)) return true;
  const TextureLibrary* library = world.findSystem<TextureLibrary>();
  const TextureImage* image = library ? library->find(name) : nullptr;
  if (!image) return false;
  out = *image;
  return true;
}

}  // namespace eng
