// The transition wipe on a small world with the real sound list: when the hidden work
// runs, where the band is, which sound plays, and how the decorations turn.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/services/audio_manager.h"
#include "game/services/cutscene_control.h"
#include "game/services/game_content.h"
#include "game/services/game_save_data.h"
#include "support/game_fixture.h"
#include "support/game_world.h"

namespace {

// The tests step a small world in fixed frames of a sixtieth of a second and read the band's
// position, the phase name and the playing sounds in between. A closing moveBand slides the band
// over the screen and runs the caller's work at the end; an opening one runs the work first and
// then slides the band away. Chained through that work, the two make the full transition. Times in
// the tests are chosen just before and just after the 1.5 s a slide lasts.
constexpr float kFrame = 1.0f / 60;

class WipeTest : public ::testing::Test {
 protected:
  // The music setting is static, so it is set here instead of taken as an earlier test left it.
  // The sound list is checked only after one step, and it must be loaded because sounding
  // dereferences what find returns.
  void SetUp() override {
    GameSaveData::MusicStat(true);
    audio = &world.createObject("AudioManager").add<Audio_Manager>();
    wipe = CutsceneControl::Build(world);
    ASSERT_NE(wipe, nullptr);
    world.step(kFrame);
    ASSERT_TRUE(audio->loaded());
  }
  void seconds(float s) {
    // Rounds to the nearest whole frame: the division can land just under a whole number, and a
    // bare cast would then drop a frame. For example 0.75 s is 45 frames and 0.1 s is 6.
    for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) world.step(kFrame);
  }
  glm::vec2 band() const { return wipe->object().get<eng::RectTransform>()->anchoredPosition; }
  bool sounding(const char* name) const { return audio->find(name)->Source->isPlaying(); }

  // The game must be declared before the reference into it, since members are initialized in this
  // order. The two pointers below refer to components that belong to the world's objects.
  GameWorld game{contentDir()};
  eng::World& world = game.world();
  Audio_Manager* audio = nullptr;
  CutsceneControl* wipe = nullptr;
};

TEST_F(WipeTest, ClosingSlidesOverTheScreenWithItsSoundAndRunsTheWorkWhenItCovers) {
  EXPECT_STREQ(wipe->Phase(), "open");
  EXPECT_EQ(band(), CutsceneControl::kRest) << "it waits beside the screen, active";
  EXPECT_TRUE(wipe->object().activeInHierarchy());
  int ran = 0;
  // The work is kept and called from a later step, so what it captures must live until the slide
  // is over.
  wipe->moveBand(true, [&] { ++ran; });
  EXPECT_TRUE(sounding("level_fade_in"));
  EXPECT_FALSE(sounding("level_fade_out"));
  // Index 0 of back and vect is the look for closing, index 1 the one for opening.
  EXPECT_EQ(wipe->object().get<eng::Image>()->sprite, wipe->back[0]);
  EXPECT_EQ(wipe->fei->get<eng::RectTransform>()->anchoredPosition, wipe->vect[0]);
  seconds(0.75f);
  EXPECT_STREQ(wipe->Phase(), "closing");
  EXPECT_GT(band().x, CutsceneControl::kRest.x);
  EXPECT_LT(band().x, CutsceneControl::kCover.x);
  // This makes 1.45 s in all, just short of the 1.5 s slide; the next 0.1 s passes its end.
  seconds(0.7f);
  EXPECT_EQ(ran, 0) << "not before the band covers the screen";
  seconds(0.1f);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(band(), CutsceneControl::kCover);
  EXPECT_STREQ(wipe->Phase(), "closed");
  seconds(3.0f);
  EXPECT_EQ(ran, 1) << "once per call";
  EXPECT_EQ(band(), CutsceneControl::kCover) << "closing alone leaves the screen covered";
}

TEST_F(WipeTest, OpeningRunsTheWorkFirstThenSlidesAwayWithItsSound) {
  // Opening from rest: the band jumps over the screen and slides out, a 1.5 s flash.
  glm::vec2 seenAtWork{0.0f};
  // Starts as true so that a work that never ran fails the check below.
  bool soundAtWork = true;
  wipe->moveBand(false, [&] {
    seenAtWork = band();
    soundAtWork = sounding("level_fade_out");
  });
  // No step has run since the call, so the work ran inside moveBand itself.
  EXPECT_EQ(seenAtWork, CutsceneControl::kRest) << "the work runs before the band moves";
  EXPECT_FALSE(soundAtWork) << "and before the sound";
  EXPECT_TRUE(sounding("level_fade_out"));
  EXPECT_EQ(band(), CutsceneControl::kCover);
  EXPECT_EQ(wipe->object().get<eng::Image>()->sprite, wipe->back[1]);
  EXPECT_EQ(wipe->fei->get<eng::RectTransform>()->anchoredPosition, wipe->vect[1]);
  EXPECT_STREQ(wipe->Phase(), "opening");
  seconds(1.6f);
  EXPECT_EQ(band(), CutsceneControl::kRest);
  EXPECT_STREQ(wipe->Phase(), "open");
}

// The screen the opening uncovers is whole well before the slide ends: the band's
// trailing edge is out of the view half-way through, not still over its left edge a
// second in.
TEST_F(WipeTest, TheOpeningBandLeavesTheViewHalfWayThroughItsSlide) {
  // The opening starts from within the closing's work, so the band sets off from full cover.
  // Another 0.05 s past the close puts the test just inside the second slide.
  wipe->moveBand(true, [this] { wipe->moveBand(false, {}); });
  seconds(CutsceneControl::kSlideSeconds + 0.05f);
  ASSERT_STREQ(wipe->Phase(), "opening");
  const auto rightEdge = [this] {
    const auto* r = wipe->object().get<eng::RectTransform>();
    // At 0 or below, no part of the band is in view any more.
    return r->anchoredPosition.x + r->sizeDelta.x;  // anchored at the view's left
  };
  float before = rightEdge();
  EXPECT_GT(before, 1000.0f) << "the band covers the view as the opening begins";
  for (float t = 0.1f; t < CutsceneControl::kSlideSeconds; t += 0.1f) {
    seconds(0.1f);
    SCOPED_TRACE(t);
    EXPECT_LT(rightEdge(), before) << "it keeps moving off";
    before = rightEdge();
    // With steps of 0.1 the first t to pass the half, 0.75 s, is 0.8.
    if (t >= CutsceneControl::kSlideSeconds / 2.0f) {
      EXPECT_LE(rightEdge(), 0.0f) << "out of the view half-way through";
    }
  }
  seconds(0.2f);
  EXPECT_STREQ(wipe->Phase(), "open");
  EXPECT_EQ(band(), CutsceneControl::kRest) << "and back at its rest for the next close";
}

TEST_F(WipeTest, TheCallersChainTakesThreeSeconds) {
  int finished = 0;
  // The opening begins the moment the closing ends, at 1.5 s, so the chain is still opening at 2.9
  // s and done by 3.1 s.
  wipe->moveBand(true, [&] {
    ++finished;
    wipe->moveBand(false, {});
  });
  seconds(1.6f);
  EXPECT_EQ(finished, 1);
  EXPECT_STREQ(wipe->Phase(), "opening");
  seconds(1.3f);
  EXPECT_STREQ(wipe->Phase(), "opening") << "2.9 s in";
  seconds(0.2f);
  EXPECT_STREQ(wipe->Phase(), "open");
  EXPECT_EQ(band(), CutsceneControl::kRest);
  EXPECT_EQ(finished, 1);
}

TEST_F(WipeTest, ANewCallFinishesTheSlideUnderWaySoItsWorkRunsOnceAndNotLate) {
  int closed = 0;
  wipe->moveBand(true, [&] { ++closed; });
  seconds(0.5f);
  wipe->moveBand(false, {});
  EXPECT_EQ(closed, 1) << "the earlier slide's work runs when the new call takes over";
  // Long enough for both the new slide of 1.5 s and the second the interrupted one had left, so a
  // leftover of either would show.
  seconds(2.0f);
  EXPECT_EQ(closed, 1) << "and never again when its time would have come";
  EXPECT_EQ(band(), CutsceneControl::kRest) << "no stale slide drags the band back";
  EXPECT_STREQ(wipe->Phase(), "open");
}

TEST_F(WipeTest, TheDecorationsTurnOnceASecondInTheChosenDirection) {
  struct Case {
    bool clockwise;
    float zDegrees;  // after a quarter second
  };
  for (const Case& c : {Case{true, -90.0f}, Case{false, 90.0f}}) {
    wipe->isClockwise = c.clockwise;
    for (eng::Object* o : {wipe->feibiao.get(), wipe->yinzi.get()}) {
      // Back to no rotation, or the second case would add to the turn of the first.
      o->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    }
    // A quarter turn tells the directions apart; after a whole second both would be back where
    // they began.
    seconds(0.25f);
    for (eng::Object* o : {wipe->feibiao.get(), wipe->yinzi.get()}) {
      const glm::quat q = o->transform().localRotation();
      // This yields the full angle only for a rotation purely about z, which the checks of x and y
      // confirm.
      const float z = glm::degrees(2.0f * std::atan2(q.z, q.w));
      EXPECT_NEAR(z, c.zDegrees, 0.5f) << o->name() << " clockwise " << c.clockwise;
      EXPECT_NEAR(q.x, 0.0f, 1e-5f);
      EXPECT_NEAR(q.y, 0.0f, 1e-5f);
    }
  }
}

}  // namespace
