#pragma once
// A world with one 1080x1920 canvas and helpers that place controls by rect.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "support/quiet_log.h"

namespace eng::test {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    canvasObject = &world.createObject("Canvas");
    canvasObject->add<RectTransform>();
    canvas = &canvasObject->add<Canvas>();
  }

  // An object under `parent` (the canvas when null) whose rect is exactly min..max
  // in canvas units, as long as the parent fills the canvas.
  Object& panel(const std::string& name, glm::vec2 min, glm::vec2 max, Object* parent = nullptr,
                bool withImage = true) {
    Object& o = createUiObject(world, name, parent ? parent : canvasObject);
    RectTransform& rt = *o.get<RectTransform>();
    rt.setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rt.pivot = {0.0f, 0.0f};
    rt.anchoredPosition = min;
    rt.sizeDelta = max - min;
    if (withImage) o.add<Image>();
    return o;
  }

  // A button with an Image over min..max that counts its clicks.
  Button& button(const std::string& name, glm::vec2 min, glm::vec2 max, int* clicks,
                 Object* parent = nullptr) {
    Object& o = panel(name, min, max, parent);
    Button& b = o.add<Button>();
    if (clicks) b.addListener([clicks] { ++*clicks; });
    return b;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(1.0f / 60.0f);
  }

  QuietLog quiet_;
  World world;
  Object* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace eng::test
