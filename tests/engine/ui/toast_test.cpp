#include "engine/ui/toast.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/raycast.h"
#include "ui_fixture.h"

namespace eng {
namespace {

using test::UiFixture;
using Texts = std::vector<std::string>;

class ToastMessages : public UiFixture {
 protected:
  Toast& toast = canvasObject->add<Toast>();
  // Frames are 1/60 s; a step of n frames advances n/60 s on the simulated clock.
};

TEST_F(ToastMessages, ExpiresAfterItsTimeOnTheSimulatedClock) {
  toast.show("已复制", 2.0f);
  EXPECT_EQ(toast.visibleTexts(), Texts{"已复制"});
  frames(119);  // 1.983 s
  EXPECT_EQ(toast.visibleTexts(), Texts{"已复制"});
  frames(2);  // 2.017 s
  EXPECT_TRUE(toast.visibleTexts().empty());
  EXPECT_FALSE(toast.overlay()->activeSelf());  // pruned late in the frame
}

TEST_F(ToastMessages, FadesOverTheLastHalfSecond) {
  toast.show("a", 2.0f);
  frames(60);  // 1.0 s: solid
  EXPECT_NEAR(toast.alphaOf(0), 1.0f, 1e-4f);
  frames(45);  // 1.75 s: halfway through the fade
  EXPECT_NEAR(toast.alphaOf(0), 0.5f, 0.02f);
  Object* box = toast.overlay()->find("Toast");
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(effectiveAlpha(*box), toast.alphaOf(0), 0.02f);

  toast.show("short", 0.4f);  // shorter than two fades: fades over its last half
  frames(18);                 // 0.3 s of 0.4; the first has gone meanwhile
  ASSERT_EQ(toast.visibleTexts(), Texts{"short"});
  EXPECT_NEAR(toast.alphaOf(0), 0.5f, 0.03f);
}

TEST_F(ToastMessages, EachMessageKeepsItsOwnTimeAndTheOldestLeaveFirst) {
  toast.show("first", 1.5f);
  frames(30);
  toast.show("second", 1.5f);
  EXPECT_EQ(toast.visibleTexts(), (Texts{"first", "second"}));
  frames(61);  // 1.517 s after the first
  EXPECT_EQ(toast.visibleTexts(), Texts{"second"});
  frames(30);
  EXPECT_TRUE(toast.visibleTexts().empty());

  for (int i = 0; i < 6; ++i) toast.show(std::to_string(i));
  EXPECT_EQ(toast.visibleTexts(), (Texts{"2", "3", "4", "5"}));
  // Stacked upward from the newest, never overlapping.
  frames(1);
  std::vector<Rect> rects;
  for (Transform* t : toast.overlay()->transform().children()) {
    if (!t->object().isDestroyed()) rects.push_back(t->object().get<RectTransform>()->rect());
  }
  ASSERT_EQ(rects.size(), 4u);
  for (std::size_t i = 1; i < rects.size(); ++i) EXPECT_LE(rects[i].max.y, rects[i - 1].min.y);
}

TEST_F(ToastMessages, RunsWhileGameTimeIsPausedAndNeverTakesThePointer) {
  int clicks = 0;
  button("Under", {0, 0}, {1080, 1920}, &clicks);
  world.time().timeScale = 0;
  toast.show("paused", 1.0f);
  EXPECT_EQ(topHit(world, {540, 300})->name(), "Under");
  frames(61);
  EXPECT_TRUE(toast.visibleTexts().empty());
}

TEST_F(ToastMessages, BadDurationsFallBackToTheDefault) {
  for (float bad : {0.0f, -3.0f, NAN, INFINITY}) {
    toast.show("x", bad);
  }
  EXPECT_EQ(toast.visibleTexts().size(), 4u);
  frames(119);
  EXPECT_EQ(toast.visibleTexts().size(), 4u);
  frames(2);
  EXPECT_TRUE(toast.visibleTexts().empty());
}

}  // namespace
}  // namespace eng
