/*
 * Keeps named textures as finished pixels or as painters that find() runs on demand and caches.
 * Adding under an existing name swaps the content in place and raises the revision, while painting
 * leaves the revision alone. findTexture() puts the generated patterns in front of this store.
 */
#include "engine/render/texture_library.h"

#include "engine/core/log.h"

namespace eng {
namespace {

// The sides are widened before multiplying, so a large width and height cannot overflow int.
bool wellFormed(const TextureImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.rgba.size() ==
             static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

std::string shapeOf(const TextureImage& image) {
  return std::to_string(image.width) + " x " + std::to_string(image.height) + " with " +
         std::to_string(image.rgba.size()) + " bytes of pixels";
}

}  // namespace

bool TextureLibrary::add(const std::string& name, TextureImage image) {
  if (name.empty() || !wellFormed(image)) {
    Log::error("texture \"" + name + "\" was not stored: its size is " + shapeOf(image));
    return false;
  }
  Entry& e = entries_[name];
  e.paint = nullptr;
  e.image = std::move(image);
  e.failed = false;
  ++e.revision;
  return true;
}

bool TextureLibrary::addPainter(const std::string& name, Painter paint) {
  if (name.empty() || !paint) return false;
  Entry& e = entries_[name];
  e.paint = std::move(paint);
  // Dropping the old pixels is what makes the next find() run the new painter; clearing failed
  // gives it a fresh try.
  e.image.reset();
  e.failed = false;
  ++e.revision;
  return true;
}

std::uint64_t TextureLibrary::revision(std::string_view name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? 0 : it->second.revision;
}

const TextureImage* TextureLibrary::find(std::string_view name) const {
  const auto it = entries_.find(name);
  if (it == entries_.end()) return nullptr;
  const Entry& e = it->second;
  // The mutable cache lets a const lookup paint. A failed painter is not run again until its entry
  // is replaced.
  if (!e.image && !e.failed && e.paint) {
    TextureImage painted = e.paint();
    if (wellFormed(painted)) {
      e.image = std::move(painted);
    } else {
      e.failed = true;
      Log::warning("texture \"" + std::string(name) + "\": its painter made " + shapeOf(painted) +
                   "; drawing flat colour");
    }
  }
  // Points into the map entry: adding other names leaves it valid, replacing this one does not.
  return e.image ? &*e.image : nullptr;
}

bool findTexture(const World& world, std::string_view name, TextureImage& out) {
  if (makeGeneratedTexture(name, out)) return true;
  const TextureLibrary* library = world.findSystem<TextureLibrary>();
  const TextureImage* image = library ? library->find(name) : nullptr;
  if (!image) return false;
  // Copies the pixels, so the caller's image outlives later changes to the library.
  out = *image;
  return true;
}

}  // namespace eng
