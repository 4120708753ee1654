#pragma once
// TextureLibrary: textures that code paints at run time (a chest's lid, a prize
// icon), held by name for one World. An Image whose `sprite` names an entry draws it;
// every other name falls back to the built-in generated textures (texture_gen.h).
//
// An entry is either pixels given at once or a painter run on first use, so a run
// that never draws (headless) never pays for the painting. Entries are straight-alpha
// RGBA with rows from the bottom; the renderer samples them clamped at the edges
// (they are pictures, not repeating patterns). Replacing an entry bumps its
// revision, and the renderer uploads the new pixels on next use.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/render/texture_gen.h"

namespace eng {

class TextureLibrary : public WorldSystem {
 public:
  using Painter = std::function<TextureImage()>;

  Phase phase() const override { return Phase::Late; }
  void step(World& /*world*/, float /*dt*/) override {}

  // Adds `image` as `name`, replacing an entry of that name. An image whose pixel
  // buffer does not match its size is refused (false, nothing changes).
  bool add(const std::string& name, TextureImage image);
  // Adds a painter for `name` (replacing an entry of that name); it runs on the first
  // image() call. An empty painter is refused.
  bool addPainter(const std::string& name, Painter paint);

  bool contains(std::string_view name) const { return entries_.find(name) != entries_.end(); }
  // 0 when absent, else 1 for the first version and counting up with each replacement.
  std::uint64_t revision(std::string_view name) const;
  // The pixels of `name`, painting them first if needed; null when absent or when the
  // painter made an image whose buffer does not match its size (logged once).
  const TextureImage* image(std::string_view name) const;
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    Painter paint;
    mutable std::optional<TextureImage> image;  // painted on first use
    mutable bool failed = false;
    std::uint64_t revision = 0;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace eng
