#pragma once
// TextureLibrary: textures a game makes by its own code (icons, card faces, the parts of
// an animated figure), kept by name in the World so images and materials can name them
// like the built-in patterns of texture_gen.h. A built-in pattern's name wins over a
// library entry of the same name.
//
// An entry is either pixels given at once (add) or a painter run on first use
// (addPainter), so a run that never draws (headless) never pays for the painting.
// Entries are straight-alpha RGBA with rows from the bottom; the renderer samples them
// clamped at the edges (they are pictures, not repeating patterns). Replacing an entry
// bumps its revision, and the renderer uploads the new pixels on next use.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/render/texture_gen.h"

namespace eng {

class TextureLibrary final : public WorldSystem {
 public:
  using Painter = std::function<TextureImage()>;

  Phase phase() const override { return Phase::Late; }
  void step(World& /*world*/, float /*dt*/) override {}

  // Stores `image` under `name` (width and height > 0, rgba of width * height * 4 bytes),
  // replacing an entry of that name; false, logged, and nothing stored for an image of
  // the wrong shape or an empty name.
  bool add(const std::string& name, TextureImage image);
  // Stores a painter for `name` (replacing an entry of that name); it runs on the first
  // find(). An empty painter or name is refused.
  bool addPainter(const std::string& name, Painter paint);

  bool has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
  // 0 when absent, else 1 for the first version and counting up with each replacement.
  std::uint64_t revision(std::string_view name) const;
  // The image stored under `name`, painting it first if needed; null when absent or when
  // the painter made an image of the wrong shape (logged once).
  const TextureImage* find(std::string_view name) const;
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

// Looks `name` up as a built-in pattern, then in the world's library; false when neither
// has it (and `out` untouched).
bool findTexture(const World& world, std::string_view name, TextureImage& out);

}  // namespace eng
