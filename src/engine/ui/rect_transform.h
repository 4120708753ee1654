#pragma once
// RectTransform: the layout rectangle of a user-interface object.
//
// The rectangle resolves against the parent rectangle, which is that of the nearest
// ancestor carrying a RectTransform or a Canvas (a Canvas always gives its full
// layer; with neither, a 1080x1920 layer is assumed). With parent rect P:
//   anchor box  = P.min + anchorMin * P.size .. P.min + anchorMax * P.size
//   size        = (anchorMax - anchorMin) * P.size + sizeDelta
//   pivot point = lerp(anchor box min, anchor box max, pivot) + anchoredPosition
//   rect        = pivot point - pivot * size .. + size
// An object that carries a Canvas resolves to the canvas's full rect.
//
// The Transform's local scale (x, y) scales an object and its subtree about its
// pivot point when drawn and hit (displayedRect); layout (rect) ignores it. The
// Transform's position is not used by the user interface; rotation is drawn by the
// renderer about the pivot and ignored by hit tests.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace eng {

class Object;
class World;

class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  // Layout rectangle in canvas units.
  Rect rect() const;
  // The rectangle as drawn and hit: rect() under the local scales of this object
  // and its ancestors. Scale 0 gives an empty rect.
  Rect displayedRect() const;
  // Rectangle of the parent that rect() resolves against.
  Rect parentRect() const;

  void setAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Fills the parent exactly (anchors 0..1, no offset, no extra size).
  void stretch();
  // Sets sizeDelta so that rect().size() equals `size` under the current anchors.
  void setSize(glm::vec2 size);
  // Canvas point of the pivot in layout (unscaled) units.
  glm::vec2 pivotPosition() const;
  // Moves anchoredPosition so that the pivot lands on `canvasPoint`.
  void setPivotPosition(glm::vec2 canvasPoint);
};

// Creates an object with a RectTransform under `parent` (a root when null).
Object& createUiObject(World& world, std::string name, Object* parent);

}  // namespace eng
