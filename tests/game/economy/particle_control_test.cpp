// The coin flight on a small world with a canvas and a wallet: what each amount emits
// and pays, when it pays, and that whatever ends a flight never loses a promised coin.
#include "game/economy/particle_control.h"

#include <gtest/gtest.h>

#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/fx/canvas_particle_system.h"
#include "engine/ui/rect_transform.h"
#include "game/services/game_save_data.h"
#include "game/services/ui_factory.h"
#include "game/services/ui_manager.h"
#include "game/services/ui_widgets.h"
#include "support/game_world.h"

namespace {

// Holds a game world of its own for each test, with a canvas and a panel for the icons to fly to.
// The raw pointers refer to objects inside that world and are set in SetUp, before a test body
// runs.
class ParticleControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = &game.world();
    canvas = &ui_factory::makeCanvas(*world, "Canvas", 0);
    target = ui_factory::makePanel(*world, *canvas, "Coin", {180, 1840}, {300, 84}, {1, 1, 1, 1})
                 .get<eng::RectTransform>();
  }
  // Makes a new flight on every call. The flight removes its own object when it ends, so the
  // returned reference must not be used after that.
  ParticleControl& flight() { return ParticleControl::Spawn(*world, *canvas); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->step(1.0f / 60);
  }
  // Counts by searching the world, which still works once the flights themselves are gone.
  int flights() const { return static_cast<int>(world->findComponents<ParticleControl>().size()); }

  GameWorld game;
  eng::World* world = nullptr;
  eng::Object* canvas = nullptr;
  eng::RectTransform* target = nullptr;
};

TEST_F(ParticleControlTest, EachAmountEmitsAtMostThreeHundredIconsAndPaysInFull) {
  struct Case {
    int amount, type;
    int icons, value;  // emitted icons and the worth of each
    int atOnce;        // credited at the start (the part no icon carries)
    int coins, gems;   // paid in the end
  };
  // The worth of an icon is the amount divided by 300, rounded down and at least 1, and the rest
  // is credited at the start. 650 gives 300 icons of 2, which carry 600, and 50 at once. Type 0
  // pays coins, types 1 and 2 pay gems, and an amount of zero or less emits and pays nothing.
  const Case cases[] = {
      {300, 0, 300, 1, 0, 300, 0},  {301, 0, 300, 1, 1, 301, 0}, {600, 0, 300, 2, 0, 600, 0},
      {650, 0, 300, 2, 50, 650, 0}, {50, 1, 50, 1, 0, 0, 50},    {7, 2, 7, 1, 0, 0, 7},
      {0, 0, 0, 1, 0, 0, 0},        {-5, 1, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Both balances start from zero, so the sums below show what this case paid and not what
    // earlier ones left.
    GameSaveData::GameCoin(0);
    GameSaveData::GameGem(0);
    ParticleControl& f = flight();
    f.PlayControlledParticles(target, c.amount, c.type, nullptr);
    const std::string at = "amount " + std::to_string(c.amount) + " type " + std::to_string(c.type);
    EXPECT_EQ(f.particles()->particleCount(), c.icons) << at;
    EXPECT_EQ(f.coinValue, c.value) << at;
    EXPECT_EQ(GameSaveData::GameCoin() + GameSaveData::GameGem(), c.atOnce) << at;
    // What is pending and what was credited at once make up the amount: 600 + 50 = 650.
    EXPECT_EQ(f.pendingCoins() + f.pendingGems(), c.icons * c.value) << at;
    // Four seconds outlast the flight. From here on f may be gone, so only the wallet and the
    // count of flights are read.
    frames(4 * 60);
    EXPECT_EQ(GameSaveData::GameCoin(), c.coins) << at;
    EXPECT_EQ(GameSaveData::GameGem(), c.gems) << at;
    EXPECT_EQ(flights(), 0) << at << ": the flight removes its object";
  }
}

TEST_F(ParticleControlTest, IconsPayAsTheyLandAfterTheSpreadingSecond) {
  ParticleControl& f = flight();
  f.PlayControlledParticles(target, 120, 0, nullptr);
  frames(60);  // the burst spreads: nothing is paid yet
  EXPECT_EQ(GameSaveData::GameCoin(), 0);
  EXPECT_EQ(f.pendingCoins(), 120);
  // pTime is the travel time in seconds. Together with the 60 frames of spreading it brings in the
  // last icon, and three frames are added as a margin.
  frames(static_cast<int>(f.pTime * 60) + 3);  // every icon has come in and been paid
  EXPECT_EQ(GameSaveData::GameCoin(), 120);
  EXPECT_EQ(f.pendingCoins(), 0);
  EXPECT_TRUE(f.flying()) << "the flight runs on until its clock ends it";
  for (const eng::Particle& p : f.particles()->particles()) {
    EXPECT_NEAR(p.position.x, 180.0f, 0.06f);
    EXPECT_EQ(p.color.a, 0.0f) << "an icon that arrived vanishes into the counter";
  }
}

TEST_F(ParticleControlTest, TheEndRaisesItsNotificationRunsTheActionOnceAndRemovesTheObject) {
  for (int amount : {40, 0}) {
    ParticleControl& f = flight();
    int ended = 0, actions = 0;
    // Registered before the flight is started. The counter lives as long as this round of the
    // loop, and the flight ends within it.
    f.onControlledParticlesEnded.add(nullptr, "count", [&] { ++ended; });
    GameSaveData::GameGem(0);
    f.PlayControlledParticles(target, amount, 1, [&] {
      ++actions;
      // Checked inside the action, since a check after the loop of frames could not tell which
      // came first, the payment or the action.
      EXPECT_EQ(GameSaveData::GameGem(), amount) << "paid in full before the action runs";
    });
    frames(5 * 60);
    EXPECT_EQ(ended, 1) << amount;
    EXPECT_EQ(actions, 1) << amount;
    EXPECT_EQ(flights(), 0) << amount;
  }
}

TEST_F(ParticleControlTest, AFlightCutShortPaysEveryIconNotYetPaidAtOnce) {
  struct Case {
    const char* how;
    void (*cut)(eng::World&, eng::Object& parent, ParticleControl&);
  };
  // Three ways to lose a flight. The lambdas capture nothing, which lets them be stored as plain
  // function pointers.
  const Case cases[] = {
      {"parent deactivated",
       [](eng::World&, eng::Object& parent, ParticleControl&) { parent.setActive(false); }},
      {"parent destroyed",
       [](eng::World& w, eng::Object& parent, ParticleControl&) { w.destroy(parent); }},
      {"object destroyed",
       [](eng::World& w, eng::Object&, ParticleControl& f) { w.destroy(f.object()); }},
  };
  for (const Case& c : cases) {
    GameSaveData::GameCoin(0);
    eng::Object& screen =
        ui_factory::makePanel(*world, *canvas, "Lottery", {540, 960}, {1080, 1920}, {0, 0, 0, 0});
    const eng::Ref<eng::Object> screenRef(&screen);  // reads null once the screen is gone
    // The flight hangs under a screen of its own, so cutting it off leaves the canvas and the
    // target panel in place.
    ParticleControl& f = ParticleControl::Spawn(*world, screen);
    f.PlayControlledParticles(target, 300, 0, nullptr);
    // Half a second is still within the spreading, so none of the 300 coins has been paid when the
    // flight is cut.
    frames(30);
    c.cut(*world, screen, f);
    frames(1);
    EXPECT_EQ(GameSaveData::GameCoin(), 300) << c.how;
    frames(4 * 60);
    EXPECT_EQ(GameSaveData::GameCoin(), 300) << c.how << ": paid once, not again";
    EXPECT_EQ(flights(), 0) << c.how;
    // The screen survives two of the three cuts and is removed here before the next case makes
    // another one.
    if (eng::Object* left = screenRef.get()) world->destroy(*left);
    frames(1);
  }
}

TEST_F(ParticleControlTest, WithoutAnActionTheFlightIsGoneThreeSecondsAfterItsStartAndPaid) {
  ParticleControl& f = flight();
  f.pTime = 5.0f;  // too slow to arrive: the removal must still pay
  f.PlayControlledParticles(target, 80, 0, nullptr);
  // 180 - 70 = 110 frames, about 1.8 s, when some icons are still on their way. The next 80 frames
  // reach 190 and so pass the removal at 180.
  frames(static_cast<int>(ParticleControl::kRemoveSeconds * 60) - 70);
  EXPECT_LT(GameSaveData::GameCoin(), 80);
  frames(80);
  EXPECT_EQ(GameSaveData::GameCoin(), 80);
  EXPECT_EQ(flights(), 0);
}

TEST_F(ParticleControlTest, AnIconStartingOnTheTargetPaysAtTheFirstPassAndFlightsRunSideBySide) {
  ParticleControl& still = flight();
  // With no speed and no radius the icons stay where they are emitted, which is the target itself.
  // The settings must be changed before the start, because the icons are emitted in that call.
  still.particles()->settings().startSpeed = {0.0f, 0.0f};
  still.particles()->settings().shapeRadius = 0.0f;
  still.PlayControlledParticles(target->pivotPosition(), target, 5, nullptr);
  ParticleControl& other = flight();
  other.PlayControlledParticles(target, 30, 1, nullptr);
  EXPECT_TRUE(still.object().find("Panel")->activeSelf()) << "the point form shows its panel";
  // 60 frames of spreading and one in which the positions are recorded. The first pass that can
  // pay is frame 62.
  frames(61);  // the spread and the recording
  EXPECT_EQ(GameSaveData::GameCoin(), 0);
  frames(1);
  EXPECT_EQ(GameSaveData::GameCoin(), 5) << "recorded at the target: paid at the first pass";
  frames(3 * 60);
  EXPECT_EQ(GameSaveData::GameGem(), 30) << "the other flight paid on its own";
  EXPECT_EQ(flights(), 0);
}

}  // namespace
