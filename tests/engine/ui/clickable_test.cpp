/*
 * Checks that a control can be looked up by name or path and clicked only when a player could
 * click it, with a reason given otherwise. The fixture puts a Start button on a Menu panel with a
 * canvas group, and the button counts its clicks. Lookup comes first and yields an object or an
 * error; isClickable then judges that object, and clickIfClickable repeats the judgement before it
 * presses. The longest test breaks one condition at a time on the shared scene and repairs it, so
 * its cases depend on that repair being complete.
 */
#include "engine/ui/clickable.h"

#include <gtest/gtest.h>

#include "engine/ui/popup.h"
#include "ui_fixture.h"

namespace eng {
namespace {

using test::UiFixture;

class Clickable : public UiFixture {
 protected:
  void SetUp() override {
    menu = &panel("Menu", {0, 0}, {1080, 1920});
    menuGroup = &menu->add<CanvasGroup>();
    start = &button("Start", {100, 100}, {400, 250}, &clicks, menu);
  }
  int clicks = 0;
  Object* menu = nullptr;
  CanvasGroup* menuGroup = nullptr;
  Button* start = nullptr;
};

// A bare name searches, while a text with slashes names one place; a leading slash makes no
// difference. The two differ on inactive objects: the search passes them over, the path returns
// them.
TEST_F(Clickable, FindsByNameAndByPath) {
  EXPECT_EQ(findClickable(world, "Start").valueOr(nullptr), &start->object());
  EXPECT_EQ(findClickable(world, "Canvas/Menu/Start").valueOr(nullptr), &start->object());
  EXPECT_EQ(findClickable(world, "/Canvas/Menu/Start").valueOr(nullptr), &start->object());

  // By name: the first active one with a control, skipping inactive namesakes and
  // namesakes without a control.
  Object& plainNamesake = panel("Retry", {0, 0}, {10, 10});
  (void)plainNamesake;
  // The two unsuitable namesakes are made before the good one, so a search that stopped at its
  // first match would return the wrong object.
  Button& hidden = button("Retry", {0, 0}, {10, 10}, nullptr);
  hidden.object().setActive(false);
  Button& shown = button("Retry", {0, 0}, {10, 10}, nullptr, menu);
  EXPECT_EQ(findClickable(world, "Retry").valueOr(nullptr), &shown.object());

  // By path: the object at the path even when inactive, so the reason can be told.
  start->object().setActive(false);
  EXPECT_EQ(findClickable(world, "Canvas/Menu/Start").valueOr(nullptr), &start->object());
}

TEST_F(Clickable, FindReportsWhyNothingMatched) {
  Object& label = panel("Title", {0, 0}, {10, 10});
  (void)label;
  // The only "Later" is inactive, so the search has nothing to return, but the error says so
  // instead of claiming that the name does not exist.
  Button& off = button("Later", {0, 0}, {10, 10}, nullptr);
  off.object().setActive(false);
  struct Case {
    const char* query;
    const char* reasonPart;
  };
  const Case cases[] = {
      {"Nope", "no object named 'Nope'"},
      {"Title", "has no Button or Toggle"},
      {"Later", "is inactive"},
      {"Canvas/Nope", "no object at path"},
      {"Canvas/Title", "has no Button or Toggle"},
      {"", "no name"},
  };
  for (const Case& c : cases) {
    const Result<Object*> found = findClickable(world, c.query);
    EXPECT_FALSE(found.ok()) << c.query;
    // Only part of the message is compared, so the words around it may change without breaking the
    // test.
    EXPECT_NE(found.error().find(c.reasonPart), std::string::npos)
        << c.query << ": " << found.error();
  }
}

// Each case runs the same round: clickable before, one arrangement, refused with the expected
// reason, refused by the click for that same reason, then undone. A new case must have whatever it
// changes restored at the end of the loop.
TEST_F(Clickable, ReasonsAPlayerCouldNotClick) {
  Popup& popup = canvasObject->add<Popup>();
  struct Case {
    const char* label;
    std::function<void()> arrange;
    const char* reasonPart;
  };
  const Case cases[] = {
      {"inactive object", [&] { start->object().setActive(false); }, "is inactive"},
      {"inactive parent", [&] { menu->setActive(false); }, "'Canvas/Menu' is switched off"},
      {"hidden screen: alpha 0 and not interactable",
       [&] {
         // Both settings would hide the button by themselves, and the next case shows that alpha
         // alone reads "invisible". Expecting the other reason here fixes which is reported first.
         menuGroup->alpha = 0;
         menuGroup->interactable = false;
       },
       "canvas group on 'Canvas/Menu' is not interactable"},
      {"group alpha 0 only", [&] { menuGroup->alpha = 0; }, "invisible"},
      {"group lets the pointer through", [&] { menuGroup->blocksRaycasts = false; },
       "lets the pointer through"},
      {"button not interactable", [&] { start->interactable = false; },
       "'Canvas/Menu/Start' is not interactable"},
      {"button component disabled", [&] { start->setEnabled(false); }, "is disabled"},
      {"nothing to hit", [&] { start->object().get<Image>()->raycastTarget = false; },
       "nothing the pointer can hit"},
      {"scaled to nothing",
       [&] {
         // A scale of 0 leaves the button active and its image a raycast target, but with no area,
         // so the reason is the same as for an image that takes no hits.
         start->object().transform().setLocalScale({0, 0, 1});
       },
       "nothing the pointer can hit"},
      {"moved off screen",
       [&] {
         start->object().get<RectTransform>()->anchoredPosition = {-2000, 100};
       },
       "off screen"},
      {"covered by an open popup", [&] { popup.show("暂未解锁该英雄"); }, "covered by"},
      {"covered by a later sibling",
       [&] {
         // Added to the menu after Start, so it lies above it and takes the hit. The reason names
         // the covering object by its path.
         panel("Sheet", {0, 0}, {1080, 1920}, menu);
       },
       "covered by 'Canvas/Menu/Sheet'"},
  };
  for (const Case& c : cases) {
    // Proves that the round before was fully undone. Without it a leftover could make the next
    // case fail to click for the wrong reason.
    const Status before = isClickable(start->object());
    ASSERT_TRUE(before) << "before " << c.label << ": " << before.error();
    c.arrange();
    const Status after = isClickable(start->object());
    EXPECT_FALSE(after) << c.label;
    EXPECT_NE(after.error().find(c.reasonPart), std::string::npos)
        << c.label << ": " << after.error();
    const Status clicked = clickIfClickable(start->object());
    EXPECT_FALSE(clicked) << c.label;
    // The click must refuse with the same words as the check, so a caller may click straight away
    // and still learn why not.
    EXPECT_EQ(clicked.error(), after.error()) << c.label;
    EXPECT_EQ(clicks, 0) << c.label;

    // Undo for the next case.
    start->object().setActive(true);
    // Everything is reset whichever case ran, so the cases need no undo of their own.
    menu->setActive(true);
    menuGroup->alpha = 1;
    menuGroup->interactable = menuGroup->blocksRaycasts = true;
    start->interactable = true;
    start->setEnabled(true);
    start->object().get<Image>()->raycastTarget = true;
    start->object().transform().setLocalScale({1, 1, 1});
    start->object().get<RectTransform>()->anchoredPosition = {100, 100};
    if (popup.isOpen()) popup.pressOk();
    // Switched off and not destroyed; an inactive sheet no longer covers the button.
    if (Object* sheet = menu->find("Sheet")) sheet->setActive(false);
  }
  // One click after all the refusals: the count of exactly 1 shows that none of them was kept back
  // and delivered later.
  const Status clicked = clickIfClickable(start->object());
  EXPECT_TRUE(clicked) << clicked.error();
  EXPECT_EQ(clicks, 1);
}

// The hit lands on the Background child, and the toggle on its parent answers for it. Asking about
// the parent must therefore accept a hit on something below it.
TEST_F(Clickable, ToggleCanBeClickedByItsChildGraphic) {
  Object& t = panel("MusicToggle", {500, 500}, {600, 600}, menu, false);
  Toggle& toggle = t.add<Toggle>();
  panel("Background", {0, 0}, {100, 100}, &t);
  const Status clickable = isClickable(t);
  ASSERT_TRUE(clickable) << clickable.error();
  ASSERT_TRUE(clickIfClickable(t));
  EXPECT_TRUE(toggle.isOn());
}

}  // namespace
}  // namespace eng
