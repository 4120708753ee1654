#pragma once
// Text: a UTF-8 label drawn inside its RectTransform, vertically centred.
//
// The fields are plain so that tweens and game code can write them directly;
// revision() notices every change on the next call, so a renderer can cache the
// rasterised label by it.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  Text() = default;
  explicit Text(std::string utf8, float size = 40.0f) : text(std::move(utf8)), fontSize(size) {}

  std::string text;                         // UTF-8; '\n' breaks lines
  float fontSize = 40.0f;                   // canvas units (em height)
  glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};  // RGBA 0..1
  TextAlign align = TextAlign::Center;      // horizontal; vertical is always middle
  bool raycastTarget = false;
  bool bold = false;
  // The key of the player-facing text shown, for a change of language to find and
  // re-read it; empty for a text that is not one (a number, a name given by code).
  std::string key;
  // The values of the key's "{name}" placeholders, for the text to be filled again.
  std::vector<std::pair<std::string, std::string>> keyValues;

  // Grows by one each time text, fontSize, color, align or bold is seen changed;
  // never goes back. Starts at 1.
  std::uint64_t revision() const;
  // Like revision() but ignores color, for renderers that tint a white raster.
  std::uint64_t shapeRevision() const;

 private:
  void refresh() const;
  mutable std::string seenText_;
  mutable float seenSize_ = -1.0f;
  mutable glm::vec4 seenColor_{-1.0f};
  mutable TextAlign seenAlign_ = TextAlign::Center;
  mutable bool seenBold_ = false;
  mutable bool seenAny_ = false;
  mutable std::uint64_t revision_ = 0;
  mutable std::uint64_t shapeRevision_ = 0;
};

}  // namespace eng
