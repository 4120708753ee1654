#pragma once
// Builders for the few canvas pieces whose layout is computed at run time rather than
// described in content/ui: the lottery's reels and buttons, the chest's heaps. Screens
// themselves come from layout files (ui_factory.h). Positions are in the 1080x1920
// reference canvas, origin bottom-left.
#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace eng {
class Object;
class World;
class Button;
class Text;
}  // namespace eng

namespace ui_factory {

// A root object with a Canvas of the reference resolution.
eng::Object& makeCanvas(eng::World& world, const std::string& name, int sortOrder);
// A rectangle placed by centre and size, with an Image of `color`.
eng::Object& makePanel(eng::World& world, eng::Object& parent, const std::string& name,
                       glm::vec2 center, glm::vec2 size, glm::vec4 color, float cornerRadius = 0);
// A label placed by centre and size.
eng::Text& makeLabel(eng::World& world, eng::Object& parent, const std::string& name,
                     const std::string& text, glm::vec2 center, glm::vec2 size, float fontSize,
                     glm::vec4 color);
// A rounded button with a centred label; `onClick` runs on a click.
eng::Button& makeButton(eng::World& world, eng::Object& parent, const std::string& name,
                        const std::string& label, glm::vec2 center, glm::vec2 size, glm::vec4 color,
                        std::function<void()> onClick);

}  // namespace ui_factory
