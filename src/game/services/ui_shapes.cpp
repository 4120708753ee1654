/*
 * Wraps the ui_factory panel and label makers with the settings for purely decorative shapes:
 * panels that ignore the pointer and bold labels.
 */
#include "game/services/ui_shapes.h"

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/ui_widgets.h"

namespace ui_shapes {

eng::Object& Panel(eng::World& world, eng::Object& parent, const std::string& name,
                   glm::vec2 center, glm::vec2 size, glm::vec4 color, float cornerRadius) {
  eng::Object& o = ui_factory::makePanel(world, parent, name, center, size, color, cornerRadius);
  // Lets clicks pass through to whatever lies behind, so a backdrop can overlap a button without
  // blocking it.
  o.get<eng::Image>()->raycastTarget = false;
  return o;
}

eng::Text& Label(eng::World& world, eng::Object& parent, const std::string& name,
                 const std::string& text, glm::vec2 center, glm::vec2 size, float fontSize,
                 glm::vec4 color) {
  eng::Text& t = ui_factory::makeLabel(world, parent, name, text, center, size, fontSize, color);
  t.bold = true;
  return t;
}

}  // namespace ui_shapes
