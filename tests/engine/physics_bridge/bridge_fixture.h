#pragma once
// A World stepped in 1/60 s frames with a physics system, and builders for the
// objects the bridge tests need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "support/quiet_log.h"
#include "support/test_layers.h"

namespace eng::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Remembers the names of the objects its object was told about.
class ContactLog : public Component {
 public:
  std::vector<std::string> triggers;
  std::vector<std::string> collisions;
  std::vector<std::string> collisionTags;

  void onTriggerEnter(Object& other) override { triggers.push_back(other.name()); }
  void onCollisionEnter(Object& other) override {
    collisions.push_back(other.name());
    collisionTags.push_back(other.tag());
  }
};

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() { physics.physics().setLayerNames(testlayers::kNames); }

  void SetUp() override { Log::clear(); }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }

  Object& box(const std::string& name, glm::vec3 position, glm::vec3 size,
              std::uint32_t layer = PhysicsLayers::kDefault) {
    Object& o = world.createObject(name);
    o.setLayer(static_cast<int>(layer));
    o.transform().setPosition(position);
    o.add<Collider>().setBox(size);
    return o;
  }

  // Floor whose top face is y = 0.
  Object& floor(std::uint32_t layer = PhysicsLayers::kDefault) {
    return box("Floor", {0, -0.5f, 0}, {40, 1, 40}, layer);
  }

  // Upright player-sized capsule standing on y = 0 at (x, z).
  Object& character(const std::string& name, float x, float z) {
    Object& o = world.createObject(name);
    o.setLayer(static_cast<int>(testlayers::kPlayer));
    o.transform().setPosition({x, 0.9f, z});
    o.add<Collider>().setCapsule(0.3f, 1.8f);
    o.add<CharacterBody>();
    return o;
  }

  Object& kinematicBox(const std::string& name, glm::vec3 position) {
    Object& o = box(name, position, glm::vec3(0.5f), testlayers::kPlayer);
    o.add<RigidBody>().setKinematic(true);
    return o;
  }

  QuietLog quiet_;
  World world;
  PhysicsSystem& physics = world.system<PhysicsSystem>();
};

}  // namespace eng::test
