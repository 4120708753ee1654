// Building a layout description: the objects, their places and components come out as
// the description says, hidden elements go dark with their subtree complete, and a
// toggle's checkmark is the named child.
#include "engine/ui/ui_layout.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "support/quiet_log.h"

namespace eng {
namespace {

// Position and size default to zero. A Canvas or Screen described that way still comes out
// 1080x1920 below, so a caller names just the kinds whose placement matters to its test.
UiElement element(UiElementKind kind, std::string name, glm::vec2 position = {},
                  glm::vec2 size = {}) {
  UiElement e;
  e.kind = kind;
  e.name = std::move(name);
  e.position = position;
  e.size = size;
  return e;
}

// quiet_ is declared before world, so it is constructed first and outlives the world, whose
// teardown therefore still runs under it.
class UiLayoutTest : public ::testing::Test {
 protected:
  QuietLog quiet_;
  World world;
};

TEST_F(UiLayoutTest, ACanvasOfScreensBuildsTheObjectsTheDescriptionNames) {
  UiElement canvas = element(UiElementKind::Canvas, "Canvas");
  canvas.sortOrder = 7;
  UiElement screen = element(UiElementKind::Screen, "Menu");
  UiElement button = element(UiElementKind::Button, "Btn_Start", {540, 460}, {640, 190});
  button.color = {0.9f, 0.5f, 0.1f, 1};
  button.cornerRadius = 47.5f;
  button.text = "Go";
  button.fontSize = 72;
  button.bold = true;
  button.takesClicks = true;
  UiElement label = element(UiElementKind::Label, "Title", {540, 1500}, {1000, 200});
  label.text = "Title";
  label.fontSize = 130;
  label.color = {1, 1, 0, 1};
  // Children are held by value, so the tree is put together from the inside out: the button and
  // label must be complete before they go into the screen, and the screen before it goes into the
  // canvas. A field set on `button` after this line would not reach the built object.
  screen.children = {button, label};
  canvas.children = {screen};

  Object& built = buildUiElement(world, canvas, nullptr);
  EXPECT_EQ(built.parent(), nullptr);
  ASSERT_NE(built.get<Canvas>(), nullptr);
  EXPECT_EQ(built.get<Canvas>()->sortOrder, 7);
  // The canvas element was given no size, so these numbers come from the builder and not from the
  // description.
  EXPECT_EQ(built.get<RectTransform>()->sizeDelta, glm::vec2(1080, 1920));

  Object* menu = built.find("Menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->get<CanvasGroup>(), nullptr);
  EXPECT_EQ(menu->get<RectTransform>()->rect().size(), glm::vec2(1080, 1920)) << "fills";

  Object* start = built.find("Menu/Btn_Start");
  ASSERT_NE(start, nullptr);
  ASSERT_NE(start->get<Button>(), nullptr);
  const Image& image = *start->get<Image>();
  EXPECT_TRUE(image.raycastTarget);
  EXPECT_FLOAT_EQ(image.cornerRadius, 47.5f);
  EXPECT_EQ(image.color, glm::vec4(0.9f, 0.5f, 0.1f, 1));
  // The position is the centre of the element when no pivot is given: 540 - 640/2 = 220 and 460 -
  // 190/2 = 365 for the lower corner, 860 and 555 for the upper.
  const Rect r = start->get<RectTransform>()->rect();
  EXPECT_EQ(r.min, glm::vec2(220, 365));
  EXPECT_EQ(r.max, glm::vec2(860, 555));
  Object* caption = start->find("Label");
  ASSERT_NE(caption, nullptr) << "a button carries its caption";
  EXPECT_EQ(caption->get<Text>()->text, "Go");
  EXPECT_TRUE(caption->get<Text>()->bold);
  EXPECT_EQ(caption->get<RectTransform>()->rect().min, r.min);

  const Text& title = *built.find("Menu/Title")->get<Text>();
  EXPECT_EQ(title.text, "Title");
  EXPECT_FLOAT_EQ(title.fontSize, 130);
  EXPECT_EQ(title.color, glm::vec4(1, 1, 0, 1));
  EXPECT_FALSE(title.raycastTarget);
}

TEST_F(UiLayoutTest, AHiddenToggleGoesDarkWithItsCheckmarkWiredAndGroupsCarryTheirSettings) {
  UiElement root = element(UiElementKind::Group, "Strip", {0, 1300}, {1080, 110});
  // With the pivot at the lower corner, the position is that corner itself, so the strip's rect
  // starts at (0, 1300) with no half size taken off.
  root.pivot = {0, 0};
  root.hasGroup = true;
  root.alpha = 0;
  root.interactable = false;
  root.blocksClicks = false;
  UiElement toggle = element(UiElementKind::Toggle, "Shock", {55, 55}, {110, 110});
  toggle.active = false;
  toggle.checkmark = "Off";
  toggle.takesClicks = true;
  UiElement cross = element(UiElementKind::Panel, "Off", {55, 55}, {100, 12});
  cross.rotation = 45;
  toggle.children = {cross};
  root.children = {toggle};

  Object& strip = buildUiElement(world, root, nullptr);
  const CanvasGroup& group = *strip.get<CanvasGroup>();
  EXPECT_FLOAT_EQ(group.alpha, 0);
  EXPECT_FALSE(group.interactable);
  EXPECT_FALSE(group.blocksRaycasts);
  EXPECT_EQ(strip.get<RectTransform>()->rect().min, glm::vec2(0, 1300));

  Object* shock = strip.find("Shock");
  ASSERT_NE(shock, nullptr);
  EXPECT_FALSE(shock->activeSelf());
  Toggle& t = *shock->get<Toggle>();
  // The description holds just the name "Off". The built toggle must point at the very object made
  // for that child, which exists and can be found although the toggle is inactive.
  ASSERT_EQ(t.checkmark.get(), shock->find("Off"));
  EXPECT_FALSE(shock->find("Off")->get<Image>()->raycastTarget);
  EXPECT_NEAR(shock->find("Off")->transform().localEulerAngles().z, 45.0f, 1e-3f);
  // The toggle was built inactive, so it is switched on first; setIsOn must then leave the
  // checkmark active as well.
  shock->setActive(true);
  t.setIsOn(true);
  EXPECT_TRUE(shock->find("Off")->activeSelf()) << "the checkmark follows the toggle";
}

// The visit is depth first: B, under A, comes before A's sibling C. The root's own path is empty
// and its name "Hud" is left out of the others, which makes each path usable relative to the root.
TEST_F(UiLayoutTest, EveryElementIsVisitedParentsFirstWithItsPath) {
  UiElement root = element(UiElementKind::Screen, "Hud");
  UiElement a = element(UiElementKind::Panel, "A");
  a.children = {element(UiElementKind::Label, "B")};
  root.children = {a, element(UiElementKind::Panel, "C")};
  std::vector<std::string> paths;
  forEachUiElement(root, [&](const UiElement&, const std::string& path) { paths.push_back(path); });
  EXPECT_EQ(paths, (std::vector<std::string>{"", "A", "A/B", "C"}));
}

}  // namespace
}  // namespace eng
