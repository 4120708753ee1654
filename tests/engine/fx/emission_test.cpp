// Emission: bursts, rate over time, cycles, play, stop and lifetimes.
#include <gtest/gtest.h>

#include <vector>

#include "fx_fixture.h"

namespace eng::test {
namespace {

class ParticleEmission : public FxFixture {};

struct BurstCase {
  const char* name;
  int minCount;
  int maxCount;
  int maxParticles;
  int expectedMin;  // inclusive bounds on the count after the first frame
  int expectedMax;
};

const BurstCase kBursts[] = {
    {"exact", 12, 12, 1000, 12, 12},
    {"none", 0, 0, 1000, 0, 0},
    {"range", 3, 9, 1000, 3, 9},
    {"max below min counts as min", 5, 2, 1000, 5, 5},
    {"capped by maxParticles", 50, 50, 20, 20, 20},
};

TEST_F(ParticleEmission, BurstEmitsItsCountOnceAndTheParticlesDieAfterTheirLifetime) {
  for (const BurstCase& c : kBursts) {
    ParticleSettings s = quietSettings();
    s.bursts = {{0.0f, c.minCount, c.maxCount}};
    s.maxParticles = c.maxParticles;
    s.startLifetime = {1.0f, 1.0f};
    ParticleSystem& ps = makeSystem(s, c.name);
    ps.play();
    frames(1);
    const int n = ps.particleCount();
    EXPECT_GE(n, c.expectedMin) << c.name;
    EXPECT_LE(n, c.expectedMax) << c.name;
    for (int i = 0; i < n; ++i) EXPECT_NE(ps.drawnObject(i), nullptr) << c.name;
    EXPECT_EQ(ps.drawnObject(n), nullptr) << c.name;

    frames(50);  // 51 frames: 0.85 s, the burst is not repeated and nobody died yet
    EXPECT_EQ(ps.particleCount(), n) << c.name;
    EXPECT_TRUE(ps.isPlaying()) << c.name;
    frames(12);  // past 1 s of life
    EXPECT_EQ(ps.particleCount(), 0) << c.name;
    EXPECT_FALSE(ps.isPlaying()) << c.name << ": a finished one-shot stops playing";
    EXPECT_FALSE(ps.isAlive()) << c.name;
    world.destroy(ps.object());
    frames(1);
  }
}

TEST_F(ParticleEmission, LaterBurstFiresAtItsTime) {
  ParticleSettings s = quietSettings();
  s.bursts = {{0.5f, 4, 4}};
  ParticleSystem& ps = makeSystem(s);
  ps.play();
  frames(29);  // 0.483 s
  EXPECT_EQ(ps.particleCount(), 0);
  frames(2);
  EXPECT_EQ(ps.particleCount(), 4);
  frames(60);
  EXPECT_EQ(ps.particleCount(), 4) << "a non-looping cycle fires each burst once";
}

struct RateCase {
  float rate;
  float duration;
  bool looping;
  int expected;  // particles after 60 frames of 1/60 s
};

const RateCase kRates[] = {
    {10.0f, 5.0f, true, 10},
    {30.0f, 5.0f, true, 30},
    {60.0f, 5.0f, true, 60},
    {7.0f, 5.0f, true, 7},
    {45.0f, 5.0f, true, 45},
    {0.0f, 5.0f, true, 0},
    // A one-shot cycle of half a second emits only within it.
    {20.0f, 0.5f, false, 10},
    // Looping cycles shorter than a second keep the rate across their seams.
    {24.0f, 0.25f, true, 24},
};

TEST_F(ParticleEmission, RateOverTimeEmitsItsCountOverOneSecond) {
  for (const RateCase& c : kRates) {
    ParticleSettings s = quietSettings();
    s.rateOverTime = c.rate;
    s.duration = c.duration;
    s.looping = c.looping;
    ParticleSystem& ps = makeSystem(s);
    ps.play();
    frames(60);
    EXPECT_EQ(ps.particleCount(), c.expected) << "rate " << c.rate << " duration " << c.duration;
    world.destroy(ps.object());
    frames(1);
  }
}

TEST_F(ParticleEmission, LoopingCyclesRepeatTheirBursts) {
  ParticleSettings s = quietSettings();
  s.looping = true;
  s.duration = 0.3f;
  s.bursts = {{0.0f, 3, 3}};
  ParticleSystem& ps = makeSystem(s);
  ps.play();
  frames(60);  // cycles start at 0, 0.3, 0.6 and 0.9 s
  EXPECT_EQ(ps.particleCount(), 12);
}

TEST_F(ParticleEmission, StopEndsEmissionAndLiveParticlesFinish) {
  ParticleSettings s = quietSettings();
  s.looping = true;
  s.rateOverTime = 30.0f;
  s.startLifetime = {1.0f, 1.0f};
  ParticleSystem& ps = makeSystem(s);
  ps.play();
  frames(30);
  const int before = ps.particleCount();
  ASSERT_EQ(before, 15);
  ps.stop();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isAlive());
  frames(1);
  EXPECT_EQ(ps.particleCount(), before) << "stop keeps the live ones";
  // Born every other frame from frame 2 to 30, each living 60 frames.
  frames(27);  // frame 58: the oldest is still alive
  EXPECT_EQ(ps.particleCount(), before);
  frames(18);  // frame 76: the older half has gone
  EXPECT_GT(ps.particleCount(), 0);
  EXPECT_LT(ps.particleCount(), before);
  frames(24);  // frame 100: all have gone
  EXPECT_EQ(ps.particleCount(), 0);
  frames(60);
  EXPECT_EQ(ps.particleCount(), 0) << "a stopped system emits no more";
}

TEST_F(ParticleEmission, PlayAfterStopStartsANewCycleAndPlayWhilePlayingDoesNot) {
  ParticleSettings s = quietSettings();
  s.bursts = {{0.0f, 2, 2}};
  s.duration = 10.0f;
  ParticleSystem& ps = makeSystem(s);
  ps.play();
  frames(10);
  ps.play();  // already playing: the cycle goes on, the burst stays fired
  frames(10);
  EXPECT_EQ(ps.particleCount(), 2);
  ps.stop();
  ps.play();
  frames(1);
  EXPECT_EQ(ps.particleCount(), 4);
}

TEST_F(ParticleEmission, EmitAndClearWorkWhetherPlayingOrNot) {
  ParticleSystem& ps = makeSystem(quietSettings());
  ps.emit(7);
  EXPECT_EQ(ps.particleCount(), 7);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_NE(ps.drawnObject(6), nullptr) << "emitted particles are drawn at once";
  ps.emit(-3);
  EXPECT_EQ(ps.particleCount(), 7);
  ps.clear();
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_EQ(ps.drawnObject(0), nullptr);
}

TEST_F(ParticleEmission, PlayOnAwakeIsDecidedAtTheNextFrame) {
  ParticleSettings on = quietSettings();
  on.playOnAwake = true;
  on.bursts = {{0.0f, 3, 3}};
  on.startLifetime = {0.5f, 0.5f};
  ParticleSystem& awake = makeSystem(on, "awake");
  // Settings written right after adding the component still count.
  ParticleSystem& asleep = world.createObject("asleep").add<ParticleSystem>();
  asleep.settings() = on;
  asleep.settings().playOnAwake = false;
  frames(1);
  EXPECT_TRUE(awake.isPlaying());
  EXPECT_EQ(awake.particleCount(), 3);
  EXPECT_FALSE(asleep.isPlaying());
  EXPECT_EQ(asleep.particleCount(), 0);

  // Reactivation plays a finished one-shot again.
  frames(61);  // past its 1 s cycle and its particles' half second
  EXPECT_FALSE(awake.isPlaying());
  awake.object().setActive(false);
  awake.object().setActive(true);
  frames(1);
  EXPECT_TRUE(awake.isPlaying());
}

TEST_F(ParticleEmission, TimeScaleZeroPausesEverything) {
  ParticleSettings s = quietSettings();
  s.looping = true;
  s.rateOverTime = 60.0f;
  s.startSpeed = {2.0f, 2.0f};
  ParticleSystem& ps = makeSystem(s);
  ps.play();
  frames(10);
  std::vector<Particle> before;
  ps.getParticles(before);
  world.time().timeScale = 0.0f;
  frames(30);
  std::vector<Particle> after;
  ps.getParticles(after);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].position, before[i].position);
    EXPECT_EQ(after[i].remainingLifetime, before[i].remainingLifetime);
  }
  world.time().timeScale = 1.0f;
  frames(1);
  EXPECT_EQ(ps.particleCount(), static_cast<int>(before.size()) + 1);
}

TEST_F(ParticleEmission, DisabledSystemNeitherRunsNorShows) {
  ParticleSettings s = quietSettings();
  s.bursts = {{0.0f, 4, 4}};
  ParticleSystem& ps = makeSystem(s);
  ps.play();
  frames(1);
  Object* shown = ps.drawnObject(0);
  ASSERT_NE(shown, nullptr);
  ps.setEnabled(false);
  EXPECT_FALSE(shown->activeInHierarchy());
  frames(700);  // past the particles' lifetime, but the system is not running
  EXPECT_EQ(ps.particleCount(), 4);
  ps.setEnabled(true);
  EXPECT_TRUE(shown->activeInHierarchy());
}

}  // namespace
}  // namespace eng::test
