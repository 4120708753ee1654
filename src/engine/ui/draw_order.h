#pragma once
// The order in which user-interface objects draw (and, reversed, are hit), shared
// by the renderer and the pointer router. See canvas.h for the rules.
#include <glm/glm.hpp>
#include <vector>

namespace eng {

class Canvas;
class Image;
class Object;
class Text;
class World;

// Active, enabled canvases, lowest sortOrder first (ties: creation order).
std::vector<Canvas*> canvasesInDrawOrder(const World& world);
// Active objects of one canvas layer, back to front, starting with the canvas's own
// object and leaving out the subtrees of nested canvases.
std::vector<Object*> drawOrder(const Canvas& canvas);
// Final colour of a graphic: its colour times its object's Selectable tint (when
// present) with alpha times the canvas-group alpha.
glm::vec4 drawColor(const Image& image);
glm::vec4 drawColor(const Text& text);

}  // namespace eng
