// Cost of the World's physics step through the components: a stage of 60 static
// walls and a floor, 20 guards as kinematic capsules walking circles, and the
// player as a character swept against the walls. Measures PhysicsSystem::step
// alone (bodies synced, poses in, Bullet step, poses out, entries delivered).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigid_body.h"
#include "game/services/game_layers.h"

namespace {

using eng::Object;
using eng::PhysicsLayers;

constexpr float kStep = 0.02f;

struct BridgeStage {
  std::unique_ptr<eng::World> world = std::make_unique<eng::World>(3);
  std::vector<Object*> guards;
  Object* player = nullptr;
};

BridgeStage buildBridgeStage(bool withMovers) {
  eng::Log::setEcho(false);
  BridgeStage s;
  eng::World& w = *s.world;
  w.system<eng::PhysicsSystem>();
  Object& floor = w.createObject("Floor");
  floor.transform().setPosition({0, -0.5f, 0});
  floor.add<eng::Collider>().setBox({40, 1, 40});
  // 60 walls in a jittered 10 x 6 grid, alternating orientation.
  for (int i = 0; i < 60; ++i) {
    Object& wall = w.createObject("Wall");
    wall.setLayer(static_cast<int>(PhysicsLayers::kObstacle));
    const float x = -18.0f + 4.0f * static_cast<float>(i % 10) + 0.3f * static_cast<float>(i % 3);
    const float z = -15.0f + 6.0f * static_cast<float>(i / 10);
    wall.transform().setPosition({x, 1, z});
    wall.add<eng::Collider>().setBox(i % 2 ? glm::vec3(0.2f, 2, 2.5f) : glm::vec3(2.5f, 2, 0.2f));
  }
  if (withMovers) {
    for (int i = 0; i < 20; ++i) {
      Object& g = w.createObject("Guard");
      g.setLayer(static_cast<int>(GameLayers::Enemy));
      g.transform().setPosition({-16.0f + 1.7f * static_cast<float>(i), 0.9f, 1.5f});
      g.add<eng::Collider>().setCapsule(0.3f, 1.8f);
      g.add<eng::RigidBody>().setKinematic(true);
      s.guards.push_back(&g);
    }
    Object& p = w.createObject("Player");
    p.setLayer(static_cast<int>(GameLayers::Player));
    p.transform().setPosition({0, 0.9f, -2});
    p.add<eng::Collider>().setCapsule(0.3f, 1.8f);
    p.add<eng::CharacterBody>();
    s.player = &p;
  }
  // Let the bodies be built and settle before measuring.
  for (int i = 0; i < 5; ++i) w.step(kStep);
  return s;
}

void BM_BridgeStepStaticStage(benchmark::State& state) {
  BridgeStage s = buildBridgeStage(false);
  auto& physics = s.world->system<eng::PhysicsSystem>();
  for (auto _ : state) physics.step(*s.world, kStep);
}
BENCHMARK(BM_BridgeStepStaticStage);

void BM_BridgeStepGuardsAndPlayer(benchmark::State& state) {
  BridgeStage s = buildBridgeStage(true);
  auto& physics = s.world->system<eng::PhysicsSystem>();
  int n = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(n++) * kStep;
    for (std::size_t i = 0; i < s.guards.size(); ++i) {
      // 1.5 m/s around a 1 m circle, each guard a little out of phase.
      const float a = 1.5f * t + static_cast<float>(i);
      s.guards[i]->transform().translate({0.03f * std::cos(a), 0, 0.03f * std::sin(a)});
    }
    // The player runs at 5 m/s, turning slowly, into walls and along them.
    const float h = 0.4f * t;
    s.player->transform().translate({0.1f * std::cos(h), 0, 0.1f * std::sin(h)});
    physics.step(*s.world, kStep);
  }
}
BENCHMARK(BM_BridgeStepGuardsAndPlayer);

}  // namespace
