#include "game/services/ui_shapes.h"

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ui_shapes {
namespace {

void place(eng::RectTransform& rt, glm::vec2 center, glm::vec2 size) {
  rt.setAnchors({0, 0}, {0, 0});
  rt.pivot = {0.5f, 0.5f};
  rt.anchoredPosition = center;
  rt.sizeDelta = size;
}

}  // namespace

eng::Object& Panel(eng::World& world, eng::Object& parent, const std::string& name,
                   glm::vec2 center, glm::vec2 size, glm::vec4 color, float cornerRadius) {
  eng::Object& o = eng::createUiObject(world, name, &parent);
  place(*o.get<eng::RectTransform>(), center, size);
  eng::Image& img = o.add<eng::Image>();
  img.color = color;
  img.cornerRadius = cornerRadius;
  img.raycastTarget = false;
  return o;
}

eng::Text& Label(eng::World& world, eng::Object& parent, const std::string& name,
                 const std::string& text, glm::vec2 center, glm::vec2 size, float fontSize,
                 glm::vec4 color) {
  eng::Object& o = eng::createUiObject(world, name, &parent);
  place(*o.get<eng::RectTransform>(), center, size);
  eng::Text& t = o.add<eng::Text>(text, fontSize);
  t.color = color;
  t.bold = true;
  return t;
}

}  // namespace ui_shapes
