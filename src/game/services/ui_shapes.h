#pragma once
// Small builders for the canvas pieces made in code rather than read from a layout file:
// those whose number and places follow the stage (marks over guards, the key icon, the
// exit marker) and the drawings on cards and heaps (portraits, stars, stamps). Positions
// are in the parent's units, origin bottom-left; the pieces never take the pointer.
#include <glm/glm.hpp>
#include <string>

namespace eng {
class Object;
class Text;
class World;
}  // namespace eng

namespace ui_shapes {

// A rectangle placed by centre and size, with an Image of `color`.
eng::Object& Panel(eng::World& world, eng::Object& parent, const std::string& name,
                   glm::vec2 center, glm::vec2 size, glm::vec4 color, float cornerRadius = 0);
// A bold label placed by centre and size.
eng::Text& Label(eng::World& world, eng::Object& parent, const std::string& name,
                 const std::string& text, glm::vec2 center, glm::vec2 size, float fontSize,
                 glm::vec4 color);

}  // namespace ui_shapes
