#include "engine/anim/pose_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/quiet_log.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Signed angle of a part's local rotation about its local x axis [deg], read
// from where its up axis points (the driver turns limbs about x only).
float pitchOf(const eng::Transform& t) {
  const glm::vec3 up = t.localRotation() * glm::vec3(0, 1, 0);
  return std::atan2(up.z, up.y) * 57.2957795f;
}

class PoseDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    figure_ = &world_.createObject("Figure");
    body_ = &world_.createObject("Body", figure_);
    body_->transform().setLocalPosition({0, 1, 0});
    legL_ = &world_.createObject("LegL", body_);
    armR_ = &world_.createObject("ArmR", body_);
    armR_->transform().setLocalPosition({0.4f, 0.5f, 0});
    anim_ = &figure_->add<eng::Animator>();
    anim_->addParameter("state", eng::AnimParamType::Int);
    anim_->addState({"Idle", 1.0f, true, 1.0f, eng::PoseKind::Idle});
    anim_->addState({"Walk", 1.0f, true, 1.0f, eng::PoseKind::Walk});
    anim_->addState({"Strike", 1.0f, false, 1.0f, eng::PoseKind::Strike});
    anim_->addState({"Death", 0.6f, false, 1.0f, eng::PoseKind::Death});
    driver_ = &figure_->add<eng::PoseDriver>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_.step(kFrame);
  }
  QuietLog quiet_;
  eng::World world_;
  eng::Object* figure_ = nullptr;
  eng::Object* body_ = nullptr;
  eng::Object* legL_ = nullptr;
  eng::Object* armR_ = nullptr;
  eng::Animator* anim_ = nullptr;
  eng::PoseDriver* driver_ = nullptr;
};

TEST_F(PoseDriverTest, FindsPartsByNameAndSkipsMissingOnes) {
  frames(1);
  EXPECT_EQ(driver_->part(eng::PoseDriver::Body), &body_->transform());
  EXPECT_EQ(driver_->part(eng::PoseDriver::LegL), &legL_->transform());
  EXPECT_EQ(driver_->part(eng::PoseDriver::Head), nullptr);
  EXPECT_EQ(driver_->part(eng::PoseDriver::LegR), nullptr);
}

TEST_F(PoseDriverTest, IdleKeepsLimbsAtRestWalkSwingsThem) {
  frames(20);
  EXPECT_NEAR(pitchOf(legL_->transform()), 0.0f, 1e-3f);
  anim_->play("Walk");
  frames(15);  // a quarter cycle: the swing is at its widest
  EXPECT_NEAR(pitchOf(legL_->transform()), driver_->walkSwing, 1.0f);
  EXPECT_GT(body_->transform().localPosition().y, 1.0f + 0.5f * driver_->walkBob);
  frames(30);  // three quarters: swung the other way
  EXPECT_NEAR(pitchOf(legL_->transform()), -driver_->walkSwing, 1.0f);
}

TEST_F(PoseDriverTest, StrikeRaisesThenSwingsTheRightArm) {
  frames(1);
  anim_->play("Strike");
  frames(18);  // 30% of the strike: arm up
  const float up = pitchOf(armR_->transform());
  EXPECT_LT(up, -100.0f);
  frames(18);  // 60%: swung down past rest
  EXPECT_GT(pitchOf(armR_->transform()), 20.0f);
  EXPECT_EQ(armR_->transform().localPosition(), glm::vec3(0.4f, 0.5f, 0));  // pivot stays
}

// A part whose pose does not change from frame to frame (a resting leg) is still put
// back on the next frame when something else moved or turned it.
TEST_F(PoseDriverTest, APartMovedByOthersIsPosedAgainEvenWhenItsPoseIsUnchanged) {
  frames(5);
  const glm::vec3 restAt = legL_->transform().localPosition();
  const glm::quat restTurn = legL_->transform().localRotation();
  legL_->transform().setLocalPosition({0.3f, 0.0f, 0.0f});
  frames(1);
  EXPECT_EQ(legL_->transform().localPosition(), restAt);
  legL_->transform().setLocalEulerAngles({30.0f, 0.0f, 0.0f});
  frames(1);
  EXPECT_EQ(legL_->transform().localRotation(), restTurn);
  EXPECT_NEAR(pitchOf(legL_->transform()), 0.0f, 1e-3f);
}

TEST_F(PoseDriverTest, DeathLaysTheBodyDownAndADisabledAnimatorFreezesIt) {
  frames(1);
  anim_->play("Death");
  frames(15);
  anim_->setEnabled(false);
  const glm::quat midFall = body_->transform().localRotation();
  frames(30);
  EXPECT_EQ(body_->transform().localRotation(), midFall);  // frozen mid-fall
  anim_->setEnabled(true);
  frames(60);
  EXPECT_NEAR(pitchOf(body_->transform()), 90.0f, 1.0f);
  // The body's pivot ends on the floor, a body height ahead of the feet.
  EXPECT_NEAR(body_->transform().localPosition().y, 0.0f, 0.02f);
  EXPECT_NEAR(body_->transform().localPosition().z, 1.0f, 0.02f);
}

// In frames nobody draws the pose waits until somebody reads the parts: the parts stand
// still meanwhile, and once settled (or read through part()) they hold exactly what posing
// every frame leaves, through walking, a strike, a frozen animator and a destroyed figure.
TEST(PoseDriverWaiting, SettledPosesMatchPosingEveryFrameBitForBit) {
  const QuietLog quiet;
  struct Figure {
    eng::World world;
    eng::Object* root = nullptr;
    std::vector<eng::Object*> parts;
    eng::Animator* anim = nullptr;
    eng::PoseDriver* driver = nullptr;
    explicit Figure(bool drawn) {
      world.setFramesDrawn(drawn);
      root = &world.createObject("Figure");
      eng::Object& body = world.createObject("Body", root);
      body.transform().setLocalPosition({0, 1, 0});
      parts.push_back(&body);
      for (const char* name : {"Head", "ArmL", "ArmR", "LegL", "LegR"}) {
        parts.push_back(&world.createObject(name, &body));
        parts.back()->transform().setLocalPosition({0.1f, 0.5f, 0.0f});
      }
      anim = &root->add<eng::Animator>();
      anim->addState({"Idle", 1.0f, true, 1.0f, eng::PoseKind::Idle});
      anim->addState({"Walk", 1.0f, true, 1.0f, eng::PoseKind::Walk});
      anim->addState({"Strike", 0.5f, false, 1.0f, eng::PoseKind::Strike});
      driver = &root->add<eng::PoseDriver>();
    }
    void frames(int n) {
      for (int i = 0; i < n; ++i) world.step(kFrame);
    }
  };
  auto samePoses = [](Figure& drawn, Figure& waiting, const char* when) {
    waiting.world.settleDeferred();
    for (std::size_t i = 0; i < drawn.parts.size(); ++i) {
      const eng::Transform& a = drawn.parts[i]->transform();
      const eng::Transform& b = waiting.parts[i]->transform();
      EXPECT_EQ(std::memcmp(&a.localPosition(), &b.localPosition(), sizeof(glm::vec3)), 0)
          << when << ", part " << i;
      EXPECT_EQ(std::memcmp(&a.localRotation(), &b.localRotation(), sizeof(glm::quat)), 0)
          << when << ", part " << i;
    }
  };
  Figure drawn(true), waiting(false);
  drawn.frames(2);
  waiting.frames(2);
  samePoses(drawn, waiting, "idle");
  for (Figure* f : {&drawn, &waiting}) f->anim->play("Walk");
  drawn.frames(13);
  waiting.frames(13);
  const glm::quat before = waiting.parts[4]->transform().localRotation();
  waiting.frames(1);
  drawn.frames(1);
  EXPECT_EQ(waiting.parts[4]->transform().localRotation(), before) << "not written unread";
  // part() writes the waiting pose before it answers.
  EXPECT_EQ(waiting.driver->part(eng::PoseDriver::LegL)->localRotation(),
            drawn.parts[4]->transform().localRotation());
  samePoses(drawn, waiting, "walking");
  // The settings of the frame count, not those when the pose is finally written.
  for (Figure* f : {&drawn, &waiting}) f->driver->walkSwing = 35.0f;
  drawn.frames(1);
  waiting.frames(1);
  for (Figure* f : {&drawn, &waiting}) f->driver->walkSwing = 25.0f;
  samePoses(drawn, waiting, "walking wider for a frame");
  for (Figure* f : {&drawn, &waiting}) f->anim->play("Strike");
  drawn.frames(9);
  waiting.frames(9);
  for (Figure* f : {&drawn, &waiting}) f->anim->setEnabled(false);
  drawn.frames(5);
  waiting.frames(5);  // the pose of the last animated frame still waits, and is kept
  samePoses(drawn, waiting, "frozen mid-strike");
  waiting.anim->setEnabled(true);
  waiting.frames(3);  // a pose waits again
  waiting.world.destroy(*waiting.root);
  waiting.frames(1);
  waiting.world.settleDeferred();  // the destroyed driver has left the list
}

}  // namespace
