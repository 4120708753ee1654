/*
 * Drives an eng::Animator through a small five-state figure and checks which state it is in after
 * a known number of fixed frames. buildFigure() defines the parameters, states and transitions; a
 * test then sets parameters between calls to World::step(), and the step is what acts on them.
 * Most checks therefore follow the same path: one step to enter Idle, a change, then the exact
 * number of steps the change needs. Further tests cover playback speed, behaviours, refused
 * definitions and an animator without states.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/quiet_log.h"

namespace {

// Frame counts below rest on this step: 30 frames make 0.5 s, 60 make 1 s.
constexpr float kFrame = 1.0f / 60.0f;

// Idle(0) <-> Run(1) on "isRun"; any state -> Strike(2) on "TriggerAttack";
// Strike -> Idle after one cycle; Idle -> Fall(3) when "Health" < 1;
// Idle -> Ranged(4) when "WeaponID" equals 0 and "Speed" > 0.5.
void buildFigure(eng::Animator& a) {
  // The order of these calls matters, since parameters and states are later addressed by their
  // position, counted from 0. Both must exist before the transitions, because a transition naming
  // an unknown state or parameter is refused.
  a.addParameter("isRun", eng::AnimParamType::Bool);
  a.addParameter("TriggerAttack", eng::AnimParamType::Trigger);
  // Starts at 1 so that the Equals 0 test for Ranged fails until a case sets it; Health likewise
  // starts at 100, far above the Fall threshold.
  a.addParameter("WeaponID", eng::AnimParamType::Int, 1);
  a.addParameter("Speed", eng::AnimParamType::Float);
  a.addParameter("Health", eng::AnimParamType::Float, 100);
  a.addState({"Idle", 1.0f, true, 1.0f, eng::PoseKind::Idle});
  a.addState({"Run", 0.6f, true, 1.0f, eng::PoseKind::Run});
  a.addState({"Strike", 0.5f, false, 1.0f, eng::PoseKind::Strike});
  a.addState({"Fall", 1.0f, false, 1.0f, eng::PoseKind::Death});
  a.addState({"Ranged", 1.0f, true, 1.0f, eng::PoseKind::Idle});
  using C = eng::AnimCondition;
  using T = eng::AnimTest;
  // Order is priority among transitions from one state: OneTransitionPerUpdate needs Idle -> Run
  // to stand before Idle -> Fall.
  a.addTransition({0, 1, {C{"isRun", T::If}}});
  a.addTransition({1, 0, {C{"isRun", T::IfNot}}});
  a.addTransition({eng::kAnyState, 2, {C{"TriggerAttack", T::If}}});
  // No condition, only an exit time of 1.0, so Strike leaves after one full cycle of 0.5 s.
  a.addTransition({2, 0, {}, true, 1.0f});
  a.addTransition({0, 3, {C{"Health", T::Less, 1.0f}}});
  a.addTransition({0, 4, {C{"WeaponID", T::Equals, 0.0f}, C{"Speed", T::Greater, 0.5f}}});
}

// Gives each test a fresh figure in its own world. The two pointers refer to objects made in
// world_ and are good only as long as it lives.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No step is taken here, so a test can still add behaviours before Idle is entered.
    figure_ = &world_.createObject("Figure");
    anim_ = &figure_->add<eng::Animator>();
    buildFigure(*anim_);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_.step(kFrame);
  }
  QuietLog quiet_;
  eng::World world_;
  eng::Object* figure_ = nullptr;
  eng::Animator* anim_ = nullptr;
};

// The setup runs between two steps; expected is the state after the second.
struct TransitionCase {
  const char* name;
  std::function<void(eng::Animator&)> setup;
  const char* expected;
};

TEST_F(AnimatorTest, TransitionTable) {
  const TransitionCase cases[] = {
      {"nothing set stays idle", [](eng::Animator&) {}, "Idle"},
      {"run flag", [](eng::Animator& a) { a.setBool("isRun", true); }, "Run"},
      {"trigger from idle", [](eng::Animator& a) { a.setTrigger("TriggerAttack"); }, "Strike"},
      {"any-state trigger wins over the state's own",
       [](eng::Animator& a) {
         // Both transitions are open from Idle. Idle -> Run was added first, yet Strike is
         // expected, so any-state transitions come before the state's own whatever the order of
         // adding.
         a.setBool("isRun", true);
         a.setTrigger("TriggerAttack");
       },
       "Strike"},
      {"float below threshold", [](eng::Animator& a) { a.setFloat("Health", 0.5f); }, "Fall"},
      {"float at threshold is not below", [](eng::Animator& a) { a.setFloat("Health", 1.0f); },
       "Idle"},
      {"int and float together",
       [](eng::Animator& a) {
         a.setInteger("WeaponID", 0);
         a.setFloat("Speed", 1.0f);
       },
       "Ranged"},
      {"only one of two conditions", [](eng::Animator& a) { a.setInteger("WeaponID", 0); }, "Idle"},
      {"wrong type is ignored", [](eng::Animator& a) { a.setFloat("isRun", 1.0f); }, "Idle"},
      {"unknown name is ignored", [](eng::Animator& a) { a.setBool("isWalk", true); }, "Idle"},
      {"run flag by index", [](eng::Animator& a) { a.setBoolAt(a.boolIndex("isRun"), true); },
       "Run"},
      {"run flag set then cleared by index",
       [](eng::Animator& a) {
         const int run = a.boolIndex("isRun");
         // Both writes fall before the next step, so only the last value counts.
         a.setBoolAt(run, true);
         a.setBoolAt(run, false);
       },
       "Idle"},
      // No index for an unknown name or another type, and setting a bad index changes
      // nothing: index 1 is the trigger (set, it would strike) and 2 the int WeaponID
      // (made 0 with Speed above 0.5, it would go to Ranged).
      {"no index for unknown or non-Bool names",
       [](eng::Animator& a) {
         EXPECT_EQ(a.boolIndex("isWalk"), -1);
         EXPECT_EQ(a.boolIndex("TriggerAttack"), -1);
         EXPECT_EQ(a.boolIndex("Speed"), -1);
         a.setBoolAt(-1, true);
         a.setBoolAt(1, true);
         a.setBoolAt(2, false);
         a.setBoolAt(99, true);
         a.setFloat("Speed", 1.0f);
       },
       "Idle"},
  };
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case keeps flags and triggers of one case out of the next.
    eng::World world;
    eng::Object& o = world.createObject("Figure");
    auto& a = o.add<eng::Animator>();
    buildFigure(a);
    world.step(kFrame);
    ASSERT_EQ(a.currentStateName(), "Idle");
    c.setup(a);
    world.step(kFrame);
    EXPECT_EQ(a.currentStateName(), c.expected);
  }
}

TEST_F(AnimatorTest, OneTransitionPerUpdate) {
  frames(1);
  anim_->setBool("isRun", true);
  // Both conditions hold in the same frame and the first listed wins. Run has no transition to
  // Fall, so the low Health has no effect from there.
  anim_->setFloat("Health", 0.0f);  // Idle -> Fall is listed after Idle -> Run
  frames(1);
  EXPECT_EQ(anim_->currentStateName(), "Run");
}

TEST_F(AnimatorTest, TriggerIsConsumedOnceAndExitTimeReturns) {
  frames(1);
  anim_->setTrigger("TriggerAttack");
  frames(1);
  EXPECT_EQ(anim_->currentStateName(), "Strike");
  EXPECT_FALSE(anim_->triggerSet("TriggerAttack"));
  // Strike lasts 0.5 s: 30 frames in all; it was entered at time 0 of the last frame.
  frames(29);
  EXPECT_EQ(anim_->currentStateName(), "Strike");
  // After 29 frames Strike stands at about 0.483 s, short of its 0.5 s; this frame completes the
  // cycle.
  frames(1);
  EXPECT_EQ(anim_->currentStateName(), "Idle");
  frames(60);
  EXPECT_EQ(anim_->currentStateName(), "Idle");  // no second strike from one trigger

  // A trigger nobody can use yet waits; resetTrigger drops it.
  anim_->setBool("isRun", true);
  frames(1);
  // The first reset meets a trigger that is not set. The second drops the one just set before any
  // step sees it; otherwise the any-state transition would lead to Strike.
  anim_->resetTrigger("TriggerAttack");
  anim_->setTrigger("TriggerAttack");
  anim_->resetTrigger("TriggerAttack");
  frames(5);
  EXPECT_EQ(anim_->currentStateName(), "Run");
}

TEST_F(AnimatorTest, SpeedScalesStateTimeAndZeroFreezes) {
  frames(1);
  anim_->speed = 2.0f;
  anim_->setTrigger("TriggerAttack");
  frames(1);
  frames(15);  // 0.25 s at double speed is the whole 0.5 s strike
  EXPECT_EQ(anim_->currentStateName(), "Idle");
  // Speed 0 stops state time but not transitions: the trigger still leads to Strike, whose time
  // then stays at exactly 0, so its exit time is not reached even in 120 frames.
  anim_->speed = 0.0f;
  anim_->setTrigger("TriggerAttack");
  frames(120);
  EXPECT_EQ(anim_->currentStateName(), "Strike");
  EXPECT_EQ(anim_->stateTime(), 0.0f);
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesThenGoesOn) {
  frames(1);
  // Set before disabling, the flag is kept through the ten idle frames and acted on in the first
  // frame after enabling.
  anim_->setBool("isRun", true);
  anim_->setEnabled(false);
  frames(10);
  EXPECT_EQ(anim_->currentStateName(), "Idle");
  anim_->setEnabled(true);
  frames(1);
  EXPECT_EQ(anim_->currentStateName(), "Run");
}

// Writes each callback to a log shared by several recorders, so the order across states can be
// compared. The log is borrowed and must be alive whenever a callback comes.
class Recorder final : public eng::StateBehaviour {
 public:
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(&log) {}
  void onStateEnter(eng::Animator&, int) override { log_->push_back("enter " + name_); }
  void onStateUpdate(eng::Animator&, int) override { log_->push_back("update " + name_); }
  void onStateExit(eng::Animator&, int) override { log_->push_back("exit " + name_); }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

TEST_F(AnimatorTest, BehavioursGetEnterUpdateExitInOrder) {
  std::vector<std::string> log;
  anim_->addBehaviour(0, std::make_unique<Recorder>("Idle", log));
  anim_->addBehaviour(1, std::make_unique<Recorder>("Run", log));
  frames(2);
  anim_->setBool("isRun", true);
  frames(1);
  anim_->setBool("isRun", false);
  frames(1);
  // The first frame both enters and updates Idle. In a frame with a transition the old state gets
  // only its exit, then the new one its enter and first update.
  const std::vector<std::string> expected{"enter Idle", "update Idle", "update Idle",
                                          "exit Idle",  "enter Run",   "update Run",
                                          "exit Run",   "enter Idle",  "update Idle"};
  EXPECT_EQ(log, expected);

  // A behaviour that changes the playback speed, as a running state does with its stick.
  class Throttle final : public eng::StateBehaviour {
   public:
    void onStateUpdate(eng::Animator& a, int) override { a.speed = 0.5f; }
    // Restores normal speed on leaving; without this the next state would go on at 0.5.
    void onStateExit(eng::Animator& a, int) override { a.speed = 1.0f; }
  };
  anim_->addBehaviour(1, std::make_unique<Throttle>());
  anim_->setBool("isRun", true);
  frames(1);
  EXPECT_EQ(anim_->speed, 0.5f);
  anim_->setBool("isRun", false);
  frames(1);
  EXPECT_EQ(anim_->speed, 1.0f);
}

TEST_F(AnimatorTest, BadDefinitionsAreRefusedAndLogged) {
  // Drops earlier entries so that the count below covers the five refused calls.
  eng::Log::clear();
  // A name can be taken once only, even when the second type differs.
  EXPECT_FALSE(anim_->addParameter("isRun", eng::AnimParamType::Int));
  EXPECT_FALSE(anim_->addTransition({0, 9, {}}));
  EXPECT_FALSE(anim_->addTransition({0, 1, {eng::AnimCondition{"nope", eng::AnimTest::If}}}));
  EXPECT_FALSE(anim_->addBehaviour(7, std::make_unique<eng::StateBehaviour>()));
  EXPECT_FALSE(anim_->play("Nowhere"));
  EXPECT_GE(eng::Log::countAt(eng::LogLevel::Warning), 5u);
  // A condition-less transition without exit time waits a cycle instead of firing every frame.
  EXPECT_TRUE(anim_->addTransition({4, 0, {}}));
  frames(1);
  // Ranged loops in 1 s, so it must still be playing after 30 frames and have left after 60.
  anim_->play("Ranged");
  frames(30);
  EXPECT_EQ(anim_->currentStateName(), "Ranged");
  frames(30);
  EXPECT_EQ(anim_->currentStateName(), "Idle");
}

// Stepping an animator without states must be harmless: the state index stays -1 and the pose
// None. It builds its own object because the fixture's already has states.
TEST(AnimatorEmpty, NoStatesDoesNothing) {
  eng::World world;
  eng::Object& o = world.createObject("Empty");
  auto& a = o.add<eng::Animator>();
  world.step(kFrame);
  EXPECT_EQ(a.currentState(), -1);
  EXPECT_EQ(a.currentPose(), eng::PoseKind::None);
  EXPECT_EQ(a.currentStateName(), "");
}

}  // namespace
