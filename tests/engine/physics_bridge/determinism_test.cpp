// The same scripted run gives the same transforms, bit for bit.
#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "bridge_fixture.h"
#include "support/quiet_log.h"

namespace eng::test {
namespace {

// Walks the player along a fixed path, one leg per second.
class ScriptedWalk : public Component {
 public:
  void onFixedUpdate() override {
    ++steps;
    const glm::vec3 leg =
        (steps / 50) % 2 == 0 ? glm::vec3(0.12f, 0, 0.03f) : glm::vec3(-0.05f, 0, 0.1f);
    transform().translate(leg);
  }
  int steps = 0;
};

struct Pose {
  glm::vec3 position;
  glm::quat rotation;
};

std::vector<Pose> scriptedRun() {
  World world(7);
  world.system<PhysicsSystem>();
  auto box = [&](const char* name, glm::vec3 at, glm::vec3 size, std::uint32_t layer) -> Object& {
    Object& o = world.createObject(name);
    o.setLayer(static_cast<int>(layer));
    o.transform().setPosition(at);
    o.add<Collider>().setBox(size);
    return o;
  };
  box("Floor", {0, -0.5f, 0}, {40, 1, 40}, PhysicsLayers::kDefault);
  box("Wall", {4, 1, 0}, {0.1f, 2, 8}, PhysicsLayers::kObstacle);
  // A leaning stack that topples, and crates in the player's way.
  for (int i = 0; i < 6; ++i) {
    Object& c = box("Stack", {-2 + 0.3f * i, 0.5f + 1.01f * i, 0}, glm::vec3(1.0f),
                    PhysicsLayers::kDefault);
    c.transform().setEulerAngles({0, 9.0f * i, 0});
    c.add<RigidBody>();
  }
  for (int i = 0; i < 3; ++i) {
    Object& c = box("Crate", {1.0f + i, 0.3f, 0.4f * i}, glm::vec3(0.6f), PhysicsLayers::kDefault);
    c.add<RigidBody>().setMass(0.5f);
  }
  Object& player = world.createObject("Player");
  player.setLayer(static_cast<int>(testlayers::kPlayer));
  player.transform().setPosition({0, 0.9f, -1});
  player.add<Collider>().setCapsule(0.3f, 1.8f);
  player.add<CharacterBody>();
  player.add<ScriptedWalk>();

  for (int i = 0; i < 300; ++i) world.step(kFrame);
  std::vector<Pose> out;
  for (const auto& o : world.objects()) {
    out.push_back(Pose{o->transform().position(), o->transform().rotation()});
  }
  return out;
}

TEST(BridgeDeterminism, SameScriptedRunGivesIdenticalTransforms) {
  const QuietLog quiet;
  const std::vector<Pose> a = scriptedRun();
  const std::vector<Pose> b = scriptedRun();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(std::memcmp(&a[i].position, &b[i].position, sizeof(glm::vec3)), 0) << "object " << i;
    EXPECT_EQ(std::memcmp(&a[i].rotation, &b[i].rotation, sizeof(glm::quat)), 0) << "object " << i;
  }
  // The run is not trivially still: the stack fell and the player walked.
  EXPECT_LT(a[2 + 5].position.y, 4.0f);
  EXPECT_GT(glm::distance(a.back().position, glm::vec3(0, 0.9f, -1)), 2.0f);
}

}  // namespace
}  // namespace eng::test
