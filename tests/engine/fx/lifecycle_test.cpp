// Determinism under the world's seed, and the pool's life with its system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fx_fixture.h"
#include "support/quiet_log.h"

namespace eng::test {
namespace {

// Everything random switched on: ranges for every start value and a sphere shape.
ParticleSettings busySettings() {
  ParticleSettings s;
  s.playOnAwake = true;
  s.looping = true;
  s.rateOverTime = 40.0f;
  // The burst size is itself a draw from 5 to 15, so two seeds can differ in how many particles
  // there are as well as in their values.
  s.bursts = {{0.0f, 5, 15}};
  s.startLifetime = {0.5f, 1.5f};
  s.startSpeed = {1.0f, 6.0f};
  s.startSize = {0.1f, 0.4f};
  s.startColor = {{1, 0, 0, 1}, {0, 0, 1, 0.5f}};
  s.shape = ParticleShape::Sphere;
  s.shapeRadius = 0.5f;
  s.gravity = {0, -9.81f, 0};
  s.space = SimulationSpace::World;
  return s;
}

// Each call builds its own world, so the seed is the only thing that differs between runs. Nothing
// calls play(): playOnAwake starts the system during the first step. The particles are copied into
// `out`, which outlives the world.
std::vector<Particle> runFor(std::uint64_t seed, int frameCount) {
  World w(seed);
  ParticleSystem& ps = w.createObject("Emitter").add<ParticleSystem>();
  ps.settings() = busySettings();
  for (int i = 0; i < frameCount; ++i) w.step(kFrame);
  std::vector<Particle> out;
  ps.getParticles(out);
  return out;
}

// Compares with exact float equality and no tolerance, because a replay has to match and not just
// come close. Sizes are compared first, which keeps b[i] in range.
bool same(const std::vector<Particle>& a, const std::vector<Particle>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].position != b[i].position || a[i].velocity != b[i].velocity ||
        a[i].remainingLifetime != b[i].remainingLifetime || a[i].size != b[i].size ||
        a[i].color != b[i].color) {
      return false;
    }
  }
  return true;
}

TEST(ParticleDeterminism, SameSeedSameParticlesAndAnotherSeedOthers) {
  const QuietLog quiet;
  const std::vector<Particle> a = runFor(7, 90);
  const std::vector<Particle> b = runFor(7, 90);
  const std::vector<Particle> c = runFor(8, 90);
  // Keeps two empty runs from passing as equal. At 40 per second, the last half second alone gives
  // about 20 particles that no lifetime draw can have ended, and older ones with longer lives come
  // on top.
  ASSERT_GT(a.size(), 20u);
  EXPECT_TRUE(same(a, b)) << "one seed replays exactly";
  EXPECT_FALSE(same(a, c)) << "another seed draws other particles";
}

class ParticleLifecycle : public FxFixture {};

TEST_F(ParticleLifecycle, DestroyingTheSystemMidFlightLeavesNothingBehind) {
  enum class What { Object, Component, Parent };
  // All three passes share one world, so each has to bring the object count back to `before` for
  // the next.
  for (What what : {What::Object, What::Component, What::Parent}) {
    const std::size_t before = world.objects().size();
    Object& parent = world.createObject("Holder");
    ParticleSystem& ps = parent.add<ParticleSystem>();
    if (what == What::Parent) {
      // The system sits on a child, and its holder goes.
      Object& child = world.createObject("Emitter", &parent);
      // `ps` is not used after this in the Parent case, which is why `live` is looked up through
      // the child below.
      world.destroy(ps);
      ParticleSystem& inner = child.add<ParticleSystem>();
      inner.settings() = busySettings();
    } else {
      ps.settings() = busySettings();
    }
    frames(20);
    ParticleSystem* live =
        what == What::Parent ? parent.find("Emitter")->get<ParticleSystem>() : &ps;
    ASSERT_GT(live->particleCount(), 0);
    // With the system on the holder itself, before + 2 covers the holder and the pool's own
    // holder, so going past it takes at least one particle object.
    ASSERT_GT(world.objects().size(), before + 2) << "pooled children exist mid-flight";
    Object* sample = live->drawnObject(0);
    // A Ref turns false once its object is destroyed, so it can still be tested when `sample` can
    // no longer be followed.
    const Ref<Object> sampleRef(sample);

    switch (what) {
      case What::Object:
      case What::Parent:
        world.destroy(parent);
        break;
      case What::Component:
        world.destroy(ps);
        break;
    }
    frames(1);
    EXPECT_FALSE(sampleRef) << "the pooled objects went with the system";
    const std::size_t expected =
        before + (what == What::Component ? 1 : 0);  // the bare holder stays
    EXPECT_EQ(world.objects().size(), expected);
    if (what == What::Component) {
      world.destroy(parent);
      frames(1);
    }
    // Half a second at 40 per second would add about 20 particles if a system were still running.
    frames(30);  // nothing keeps emitting into the void
    EXPECT_EQ(world.objects().size(), before);
  }
}

// Random lifetimes of 0.25 to 0.75 s at 60 per second let the live count swing around 30. The
// object count has to follow the highest count so far, so dips free no objects and later rises
// reuse them.
TEST_F(ParticleLifecycle, PoolStopsGrowingOnceItCoversTheLargestCount) {
  ParticleSettings s = quietSettings();
  s.looping = true;
  s.rateOverTime = 60.0f;
  s.startLifetime = {0.25f, 0.75f};
  ParticleSystem& ps = makeSystem(s);
  ps.play();
  int most = 0;
  for (int i = 0; i < 240; ++i) {
    frames(1);
    most = std::max(most, ps.particleCount());
    // The emitter, the pool's holder and one object per particle at the peak.
    ASSERT_EQ(world.objects().size(), static_cast<std::size_t>(2 + most)) << "frame " << i;
  }
  EXPECT_GT(most, 20);
}

TEST_F(ParticleLifecycle, PooledObjectRemovedFromOutsideIsReplaced) {
  ParticleSystem& ps = makeSystem(quietSettings());
  ps.emit(3);
  const Ref<Object> victim(ps.drawnObject(1));
  world.destroy(*victim);
  frames(1);
  EXPECT_FALSE(victim);
  // Asked for again by index, since the pointer taken earlier belonged to the destroyed object.
  // The 10 s lifetime from quietSettings() keeps all three particles alive through these frames.
  ASSERT_NE(ps.drawnObject(1), nullptr);
  EXPECT_TRUE(ps.drawnObject(1)->activeInHierarchy());
  EXPECT_FALSE(ps.drawnObject(1)->isDestroyed());

  // Even the whole pool holder may go; the next drawing builds a new one.
  world.destroy(*ps.object().find("Particles"));
  frames(1);
  ASSERT_NE(ps.drawnObject(2), nullptr);
  // The name is looked up after the step, so it finds the newly built holder and not the destroyed
  // one.
  EXPECT_EQ(ps.drawnObject(2)->parent(), ps.object().find("Particles"));
}

}  // namespace
}  // namespace eng::test
