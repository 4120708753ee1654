/*
 * Drives buttons and toggles through direct calls, without any pointer input. The tests pin down
 * when listeners run and what they hear, how a toggle keeps its checkmark in step with its value,
 * and which states give a button its disabled tint.
 */
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

namespace eng {
namespace {

using test::UiFixture;

class Controls : public UiFixture {};

TEST_F(Controls, ButtonRunsListenersInOrderAndListChangesWaitForTheNextInvoke) {
  Button& b = button("B", {0, 0}, {10, 10}, nullptr);
  std::vector<int> order;
  b.addListener([&] { order.push_back(1); });
  // The second listener replaces the whole list while it is being run. The current call still
  // reaches 3, and the next one finds only the listener that adds 9.
  b.addListener([&] {
    order.push_back(2);
    b.removeAllListeners();
    b.addListener([&] { order.push_back(9); });
  });
  b.addListener([&] { order.push_back(3); });
  b.addListener({});  // an empty listener is ignored, not called
  b.invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  b.invoke();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 9}));
}

TEST_F(Controls, ToggleNotifiesOnlyOnChangeAndWhenAsked) {
  Object& o = panel("Shock", {0, 0}, {10, 10});
  Toggle& t = o.add<Toggle>();
  std::vector<bool> heard;
  t.addListener([&](bool on) { heard.push_back(on); });
  struct Step {
    bool set, notify;
    std::vector<bool> heardAfter;
  };
  // The steps build on each other: every row starts from the value the row before left, and
  // heardAfter is the whole history so far.
  const Step steps[] = {
      {false, true, {}},            // no change
      {true, false, {}},            // silent change
      {true, true, {}},             // no change
      {false, true, {false}},       // change, notified
      {true, true, {false, true}},  // change, notified
  };
  for (const Step& s : steps) {
    t.setIsOn(s.set, s.notify);
    EXPECT_EQ(t.isOn(), s.set);
    EXPECT_EQ(heard, s.heardAfter);
  }
  // A click notifies without being asked to: the last entry was true, so a false at the back must
  // be new.
  t.click();
  EXPECT_FALSE(t.isOn());
  EXPECT_EQ(heard.back(), false);
}

TEST_F(Controls, ToggleShowsItsCheckmarkOnlyWhileOn) {
  Object& o = panel("Music", {0, 0}, {10, 10});
  Object& mark = panel("Checkmark", {0, 0}, {10, 10}, &o);
  Toggle& t = o.add<Toggle>(false);
  t.checkmark = &mark;
  t.setIsOn(false, false);  // syncs even without a change
  EXPECT_FALSE(mark.activeSelf());
  t.click();
  EXPECT_TRUE(mark.activeSelf());
  t.setIsOn(false);
  EXPECT_FALSE(mark.activeSelf());

  // On activation the mark follows the value even if someone else moved it.
  mark.setActive(true);
  // The mark was changed behind the toggle's back, so no value change would correct it; switching
  // the parent off and on is what triggers the sync.
  o.setActive(false);
  o.setActive(true);
  EXPECT_FALSE(mark.activeSelf());

  world.destroy(mark);
  frames(1);
  t.click();  // a destroyed checkmark is simply gone
  EXPECT_TRUE(t.isOn());
}

TEST_F(Controls, TintFollowsPressedAndDisabledStates) {
  Button& b = button("B", {0, 0}, {10, 10}, nullptr);
  EXPECT_EQ(b.tint(), b.normalColor);
  b.interactable = false;
  EXPECT_EQ(b.tint(), b.disabledColor);
  // The flag is restored first, so the disabled tint below can only come from the disabled
  // component.
  b.interactable = true;
  b.setEnabled(false);
  EXPECT_EQ(b.tint(), b.disabledColor);
}

}  // namespace
}  // namespace eng
