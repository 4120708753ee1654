/*
 * Projects a world point onto a 1080 by 1920 canvas and moves an element there.
 */
#include "game/services/screen_anchor.h"

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

bool ScreenAnchor::place(eng::Object& element, const glm::vec3& world, const glm::vec3& offset) {
  if (!camera_) camera_ = eng::Camera::main(element.world());
  // The rect of the first element is kept while it lives, so use one ScreenAnchor per element.
  if (!rect_) rect_ = element.get<eng::RectTransform>();
  eng::Camera* camera = camera_.get();
  eng::RectTransform* rect = rect_.get();
  if (!camera || !rect) return false;
  const glm::vec3 screen = camera->worldToScreen(world, glm::vec2(1080.0f, 1920.0f)) + offset;
  rect->setAnchors({0, 0}, {0, 0});
  rect->anchoredPosition = glm::vec2(screen);
  return true;
}
