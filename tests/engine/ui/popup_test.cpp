/*
 * Checks a message box that shows one text at a time and runs an optional action when its OK
 * button is pressed. show() sets text and action and opens the overlay; pressOk() closes it and
 * runs the action at most once. The action may itself show another message or destroy the canvas
 * that holds the popup, so the tests look at the state after each press.
 */
#include "engine/ui/popup.h"

#include <gtest/gtest.h>

#include "engine/ui/clickable.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace eng {
namespace {

using test::UiFixture;

class PopupBox : public UiFixture {
 protected:
  // Made while the fixture is constructed, before SetUp runs, so the base must have its canvas
  // object ready by then.
  Popup& popup = canvasObject->add<Popup>();
};

TEST_F(PopupBox, ShowsTextAndItsOkButtonIsFoundAndClickedByName) {
  EXPECT_FALSE(popup.isOpen());
  EXPECT_EQ(popup.text(), "");
  EXPECT_EQ(findClickable(world, "PopupOk").valueOr(nullptr), nullptr);  // hidden while closed

  int ran = 0;
  popup.show("观看视频失败，请重试", [&] { ++ran; });
  EXPECT_TRUE(popup.isOpen());
  EXPECT_EQ(popup.text(), "观看视频失败，请重试");
  EXPECT_EQ(popup.overlay()->find("PopupPanel/PopupText")->get<Text>()->text,
            "观看视频失败，请重试");

  // Goes through the lookup and the click check instead of calling pressOk, so it also shows that
  // the button can be reached while the overlay is up.
  Object* ok = findClickable(world, "PopupOk").valueOr(nullptr);
  ASSERT_NE(ok, nullptr);
  const Status clicked = clickIfClickable(*ok);
  ASSERT_TRUE(clicked) << clicked.error();
  EXPECT_FALSE(popup.isOpen());
  EXPECT_EQ(popup.text(), "");
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(popup.overlay()->activeSelf());

  popup.pressOk();  // closed: nothing runs again
  EXPECT_EQ(ran, 1);
}

// There is no queue: the second message takes the first one's place, and the first action is
// dropped without running.
TEST_F(PopupBox, SecondShowReplacesTextAndAction) {
  int first = 0, second = 0;
  popup.show("one", [&] { ++first; });
  popup.show("two", [&] { ++second; });
  EXPECT_EQ(popup.text(), "two");
  popup.pressOk();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(popup.isOpen());
}

TEST_F(PopupBox, ActionMayOpenTheNextPopup) {
  int later = 0;
  // The popup has to finish closing before it runs the action. If it closed afterwards, it would
  // shut "next" as soon as it opened and `later` would stay 0.
  popup.show("金币不够，本次需要:\n50", [&] { popup.show("next", [&] { ++later; }); });
  popup.pressOk();
  EXPECT_TRUE(popup.isOpen());
  EXPECT_EQ(popup.text(), "next");
  EXPECT_TRUE(popup.overlay()->activeSelf());
  popup.pressOk();
  EXPECT_EQ(later, 1);
  EXPECT_FALSE(popup.isOpen());
}

TEST_F(PopupBox, NoActionAndAnActionThatDestroysThePopupAreSafe) {
  popup.show("请检查网络，暂未广告资源");
  popup.pressOk();
  EXPECT_FALSE(popup.isOpen());

  // The canvas is destroyed from inside the popup's own pressOk. A frame is stepped before the
  // overlay is looked for, and it must be gone as well.
  popup.show("bye", [&] { world.destroy(*canvasObject); });
  popup.pressOk();
  frames(1);
  EXPECT_EQ(world.findObject("PopupOverlay"), nullptr);
}

TEST_F(PopupBox, OverlayIsItsOwnLayerAboveOtherCanvases) {
  Object& other = world.createObject("HudCanvas");
  // A high order chosen by another canvas: the overlay must still come out above 50 to cover it.
  other.add<Canvas>().sortOrder = 50;
  popup.show("x");
  Object* overlay = popup.overlay();
  ASSERT_NE(overlay->get<Canvas>(), nullptr);
  EXPECT_GT(overlay->get<Canvas>()->sortOrder, 50);
}

}  // namespace
}  // namespace eng
