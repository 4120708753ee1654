#include "game/services/screen_anchor.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

bool ScreenAnchor::place(eng::Object& element, const glm::vec3& world, const glm::vec3& offset) {
  if (!camera_) camera_ = eng::Camera::main(element.world());
  if (!rect_) rect_ = element.get<eng::RectTransform>();
  eng::Camera* camera = camera_.get();
  eng::RectTransform* rect = rect_.get();
  if (!camera || !rect) return false;
  // The offset is the column's units: on a wide canvas the stage is drawn smaller in its
  // units (both fill the window's height), and so is the offset.
  const glm::vec2 reference = element.world().system<eng::UiSystem>().reference();
  const float stage = reference.y / eng::UiSystem::portraitReference().y;
  const glm::vec3 screen = camera->worldToScreen(world, reference) + offset * stage;
  rect->setAnchors({0, 0}, {0, 0});
  rect->anchoredPosition = glm::vec2(screen);
  return true;
}
