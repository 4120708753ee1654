#pragma once
// What the canvas pass draws this frame, gathered on the CPU: every Image and Text
// of every canvas layer in draw order (see engine/ui/canvas.h), with its final
// colour (button tint and canvas-group alpha applied), its displayed rectangle and
// the rotation it is drawn with. Both renderers use it; tests read it without a GPU.
#include <glm/glm.hpp>
#include <vector>

#include "engine/ui/rect.h"
#include "engine/ui/text.h"

namespace eng {

class Canvas;
class Image;
class World;

struct CanvasDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  const Canvas* canvas = nullptr;  // the layer it belongs to
  const Image* image = nullptr;    // set for Kind::Image
  const Text* text = nullptr;      // set for Kind::Text
  Rect rect;                       // displayed rectangle, canvas units
  glm::vec2 displayScale{1.0f};    // displayed size over layout size (scale tweens)
  glm::vec4 color{1.0f};           // final colour
  // Canvas-space affine (rotations about the pivots of the object and its
  // ancestors); identity for unrotated hierarchies.
  glm::mat3 transform{1.0f};
};

// Fills `out` in draw order (back to front). Graphics that end up fully
// transparent or with an empty rectangle are left out, as are empty texts.
void buildCanvasDrawList(const World& world, std::vector<CanvasDrawItem>& out);

// Where a block of text of `textSize` canvas units sits in `rect`: aligned
// horizontally by `align` and centred vertically (it may overflow the rect).
Rect placeText(const Rect& rect, glm::vec2 textSize, TextAlign align);

}  // namespace eng
