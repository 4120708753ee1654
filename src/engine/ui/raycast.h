#pragma once
// Pointer hit tests against the canvas layers.
//
// A raycast target is an active, enabled Image or Text with raycastTarget set, on
// an object with a RectTransform, whose canvas-group chain is interactable, blocks
// raycasts and has an alpha above 0. Anything else lets the pointer pass through.
// Positions are in the units of the first layer in draw order; each layer is tested in
// its own units, which differ from those only for a layer widened to the window's
// sides (WideCanvas): the same window point, moved by the half of the widening.
#include <glm/glm.hpp>
#include <vector>

namespace eng {

class Object;
class Selectable;
class World;

// True when `object` is a raycast target by the rules above (position aside).
bool isRaycastTarget(const Object& object);
// Raycast targets under `canvasPos`, top-most first.
std::vector<Object*> hitTest(const World& world, glm::vec2 canvasPos);
// The top-most raycast target under `canvasPos`, or null when the pointer hits no UI.
Object* topHit(const World& world, glm::vec2 canvasPos);
// The control a pointer at `canvasPos` acts on: the nearest enabled Selectable on
// the top-most hit or its ancestors. Null when nothing is hit, or when the hit
// belongs to no control (then the pointer is blocked but clicks nothing).
Selectable* selectableAt(const World& world, glm::vec2 canvasPos);
// The nearest enabled Selectable on `object` or its ancestors.
Selectable* owningSelectable(const Object& object);

}  // namespace eng
