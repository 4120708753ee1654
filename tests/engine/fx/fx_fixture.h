#pragma once
// A seeded world, a particle emitter on it, and frame stepping at 60 Hz.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "support/quiet_log.h"

namespace eng::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Settings that emit nothing by themselves, so each test turns on only what it checks.
inline ParticleSettings quietSettings() {
  ParticleSettings s;
  s.rateOverTime = 0.0f;
  s.playOnAwake = false;
  s.looping = false;
  s.duration = 1.0f;
  s.startLifetime = {10.0f, 10.0f};
  s.startSpeed = {0.0f, 0.0f};
  return s;
}

class FxFixture : public ::testing::Test {
 protected:
  explicit FxFixture(std::uint64_t seed = 1) : world(seed) {}

  template <class System = ParticleSystem>
  System& makeSystem(const ParticleSettings& s, const std::string& name = "Emitter") {
    Object& o = world.createObject(name);
    System& ps = o.add<System>();
    ps.settings() = s;
    return ps;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }

  QuietLog quiet_;
  World world;
};

}  // namespace eng::test
