// Running systems allocate nothing per frame once their pools and buffers have grown.
//
// The fx test program links the allocation counter (tests/support), which counts every
// call of operator new.
#include <gtest/gtest.h>

#include <vector>

#include "engine/fx/canvas_particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "fx_fixture.h"
#include "support/allocation_counter.h"

namespace eng::test {
namespace {

class ParticleAllocation : public FxFixture {
 protected:
  // Allocations made by `count` frames.
  long allocationsOver(int count) {
    const long before = alloc_count::heap();
    frames(count);
    return alloc_count::heap() - before;
  }
};

// Particles are born and die every frame at a steady count of about 60.
ParticleSettings churning() {
  ParticleSettings s = quietSettings();
  s.looping = true;
  s.rateOverTime = 120.0f;
  s.startLifetime = {0.5f, 0.5f};
  s.startSpeed = {1.0f, 2.0f};
  s.shape = ParticleShape::Sphere;
  s.space = SimulationSpace::World;
  s.sizeOverLifetimeEnd = 0.0f;
  return s;
}

TEST_F(ParticleAllocation, SteadyFramesAllocateNothingMoreThanAnIdleWorld) {
  // What the loop itself spends on frames, with a system that shows nothing.
  ParticleSystem& idle = makeSystem(quietSettings(), "Idle");
  frames(5);
  const long baseline = allocationsOver(120);
  world.destroy(idle.object());
  frames(1);

  ParticleSystem& meshes = makeSystem(churning(), "Meshes");
  meshes.look.material.texture = "sparkle";
  meshes.play();
  Object& canvasObject = world.createObject("Canvas");
  canvasObject.add<RectTransform>();
  canvasObject.add<Canvas>();
  Object& flight = createUiObject(world, "Flight", &canvasObject);
  CanvasParticleSystem& images = flight.add<CanvasParticleSystem>();
  images.settings() = churning();
  images.sprite = "a sprite name longer than any small-string buffer";
  images.play();
  frames(120);  // warm-up: pools and buffers reach the steady count

  const long running = allocationsOver(120);
  EXPECT_GT(meshes.particleCount(), 40);
  EXPECT_GT(images.particleCount(), 40);
  EXPECT_LE(running, baseline) << "idle frames allocated " << baseline;
}

}  // namespace
}  // namespace eng::test
