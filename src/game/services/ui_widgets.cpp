/*
 * Builds canvas pieces in code from a centre and a size. makePanel and makeLabel share `place` for
 * their geometry, and makeButton is a panel with a Button and a stretched label child added.
 * makeCanvas makes the parentless object such pieces can be put under.
 */
#include "game/services/ui_widgets.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_canvas.h"
#include "engine/ui/text.h"

namespace ui_factory {
namespace {

// Both anchors sit on the parent's bottom-left corner and the pivot is the middle, so the position
// is the centre and sizeDelta the full size. Centre (540, 960) with size (200, 100) covers x 440
// to 640 and y 910 to 1010.
void place(eng::RectTransform& rt, glm::vec2 center, glm::vec2 size) {
  rt.setAnchors({0, 0}, {0, 0});
  rt.pivot = {0.5f, 0.5f};
  rt.anchoredPosition = center;
  rt.sizeDelta = size;
}

}  // namespace

eng::Object& makeCanvas(eng::World& world, const std::string& name, int sortOrder) {
  eng::Object& o = eng::createUiObject(world, name, nullptr);
  eng::Canvas& c = o.add<eng::Canvas>();
  c.sortOrder = sortOrder;
  auto* rt = o.get<eng::RectTransform>();
  rt->setAnchors({0, 0}, {0, 0});
  rt->pivot = {0, 0};
  rt->anchoredPosition = {0, 0};
  // Taken from the Canvas itself so that the rectangle and the reference resolution agree.
  rt->sizeDelta = c.referenceResolution;
  o.add<eng::ScreenCanvas>();
  return o;
}

eng::Object& makePanel(eng::World& world, eng::Object& parent, const std::string& name,
                       glm::vec2 center, glm::vec2 size, glm::vec4 color, float cornerRadius) {
  eng::Object& o = eng::createUiObject(world, name, &parent);
  place(*o.get<eng::RectTransform>(), center, size);
  eng::Image& img = o.add<eng::Image>();
  img.color = color;
  img.cornerRadius = cornerRadius;
  return o;
}

eng::Text& makeLabel(eng::World& world, eng::Object& parent, const std::string& name,
                     const std::string& text, glm::vec2 center, glm::vec2 size, float fontSize,
                     glm::vec4 color) {
  eng::Object& o = eng::createUiObject(world, name, &parent);
  place(*o.get<eng::RectTransform>(), center, size);
  eng::Text& t = o.add<eng::Text>(text, fontSize);
  t.color = color;
  return t;
}

eng::Button& makeButton(eng::World& world, eng::Object& parent, const std::string& name,
                        const std::string& label, glm::vec2 center, glm::vec2 size, glm::vec4 color,
                        std::function<void()> onClick) {
  // Rounding and letters scale with the height: 80 units high gives a radius of 20 and a font size
  // of 30.4.
  eng::Object& o = makePanel(world, parent, name, center, size, color, size.y * 0.25f);
  eng::Button& b = o.add<eng::Button>();
  // An empty function is not attached. The shared click sound is not added here either, unlike for
  // buttons built from a layout.
  if (onClick) b.addListener(std::move(onClick));
  eng::Object& labelObj = eng::createUiObject(world, "Label", &o);
  labelObj.get<eng::RectTransform>()->stretch();
  eng::Text& t = labelObj.add<eng::Text>(label, size.y * 0.38f);
  t.color = {1, 1, 1, 1};
  t.bold = true;
  return b;
}

}  // namespace ui_factory
