// Motion, live-particle access and what the pooled objects show.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "fx_fixture.h"

namespace eng::test {
namespace {

class ParticleMotion : public FxFixture {
 protected:
  // An emitter posed in the world, with settings that emit nothing on their own.
  ParticleSystem& posed(SimulationSpace space, glm::vec3 position, glm::vec3 euler,
                        glm::vec3 scale = glm::vec3(1.0f)) {
    ParticleSettings s = quietSettings();
    s.space = space;
    ParticleSystem& ps = makeSystem(s);
    ps.transform().setPosition(position);
    ps.transform().setEulerAngles(euler);
    ps.transform().setLocalScale(scale);
    return ps;
  }

  // Where a particle at simulation-space `p` belongs in the world.
  static glm::vec3 worldOf(const ParticleSystem& ps, glm::vec3 p) {
    // World particles already hold world positions. Local ones go through the emitter's whole
    // transform, scale included.
    return ps.settings().space == SimulationSpace::World ? p : ps.transform().transformPoint(p);
  }
};

void expectNear(glm::vec3 a, glm::vec3 b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// One starting state and force, run for a number of frames. v0 is in the particle's own simulation
// space while gravity is in world axes, so a turned local emitter has to convert only the second.
struct IntegrationCase {
  const char* name;
  SimulationSpace space;
  glm::vec3 emitterEuler;
  glm::vec3 v0;       // simulation space
  glm::vec3 gravity;  // world axes
  int frames;
};

const IntegrationCase kIntegration[] = {
    {"velocity only", SimulationSpace::World, {0, 0, 0}, {1, 2, -3}, {0, 0, 0}, 60},
    {"gravity, world", SimulationSpace::World, {0, 45, 0}, {0, 5, 2}, {0, -9.81f, 0}, 45},
    {"gravity, local, emitter on its side",
     SimulationSpace::Local,
     {0, 0, 90},
     {1, 0, 0},
     {0, -10, 0},
     30},
    {"gravity, local, emitter turned",
     SimulationSpace::Local,
     {30, 60, 0},
     {0, 3, 0},
     {2, -5, 1},
     50},
};

TEST_F(ParticleMotion, VelocityAndGravityIntegrateStepByStep) {
  for (const IntegrationCase& c : kIntegration) {
    // The emitter stands away from the origin, so a mix-up between local and world positions shows
    // in the drawn objects.
    ParticleSystem& ps = posed(c.space, {4, 1, -2}, c.emitterEuler);
    ps.settings().gravity = c.gravity;
    Particle p;
    p.position = {0.5f, 1.0f, 0.0f};
    p.velocity = c.v0;
    // The longest case runs 60 frames, or 1 s, so a life of 100 s keeps the particle from dying
    // before it is checked.
    p.remainingLifetime = p.startLifetime = 100.0f;
    ps.setParticles({p});
    frames(c.frames);

    // Velocity first, then position, each frame: x_n = x0 + v0 n dt + g dt^2 n(n+1)/2.
    const float n = static_cast<float>(c.frames);
    // For 45 frames the gravity factor is 45 * 46 / 2 / 3600 = 0.2875, where the continuous t * t
    // / 2 gives 0.28125. At -9.81 that is 0.06 apart, far beyond the tolerance of 1e-3, so the
    // order of the two updates is really tested.
    const float t = n * kFrame;
    // Local velocities live in the emitter's axes, so world gravity is turned back by its
    // rotation. With the emitter at 90 degrees about z, (0, -10, 0) becomes (-10, 0, 0).
    const glm::vec3 gSim = c.space == SimulationSpace::World
                               ? c.gravity
                               : glm::inverse(ps.transform().rotation()) * c.gravity;
    std::vector<Particle> out;
    ASSERT_EQ(ps.getParticles(out), 1) << c.name;
    expectNear(out[0].velocity, c.v0 + gSim * t, 1e-3f, c.name);
    const glm::vec3 expected =
        p.position + c.v0 * t + gSim * (kFrame * kFrame * n * (n + 1.0f) * 0.5f);
    expectNear(out[0].position, expected, 1e-3f, c.name);

    // Gravity pulls along the world's axes whatever the emitter's turn.
    const glm::vec3 drawn = ps.drawnObject(0)->transform().position();
    // Subtracting the world position of the path without gravity leaves only the fall, which must
    // lie along the world's axes in both spaces.
    const glm::vec3 noGravity = worldOf(ps, p.position + c.v0 * t);
    expectNear(drawn - noGravity, c.gravity * (kFrame * kFrame * n * (n + 1.0f) * 0.5f), 2e-3f,
               c.name);
    world.destroy(ps.object());
    frames(1);
  }
}

struct PoseCase {
  const char* name;
  SimulationSpace space;
  glm::vec3 position;
  glm::vec3 euler;
  glm::vec3 scale;
};

// The world case has an uneven scale to show that world particles ignore it: a size of 0.5 is
// drawn at 0.5. The scaled local case doubles it to 1.0.
const PoseCase kPoses[] = {
    {"world, at origin", SimulationSpace::World, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {"world, moved, turned, scaled",
     SimulationSpace::World,
     {3, -1, 7},
     {10, 120, -30},
     {2, 0.5f, 3}},
    {"local, moved, turned, scaled", SimulationSpace::Local, {3, -1, 7}, {10, 120, -30}, {2, 2, 2}},
};

TEST_F(ParticleMotion, SetThenGetRoundTripsAndTheDrawnObjectsFollow) {
  for (const PoseCase& c : kPoses) {
    ParticleSystem& ps = posed(c.space, c.position, c.euler, c.scale);
    // A tint other than white shows that the drawn colour is a product. Particle 1 has green 1.0
    // and is drawn with 0.5.
    ps.look.material.color = {1.0f, 0.5f, 1.0f, 1.0f};
    std::vector<Particle> in(3);
    // Position, velocity, size and colour differ from one index to the next, so swapped particles
    // or a stale pooled object cannot pass unnoticed.
    for (int i = 0; i < 3; ++i) {
      in[i].position = {1.0f + i, -2.0f * i, 0.25f * i};
      in[i].velocity = {0.0f, static_cast<float>(i), 0.0f};
      in[i].remainingLifetime = in[i].startLifetime = 5.0f;
      in[i].size = 0.5f + i;
      in[i].color = {0.2f * i, 1.0f, 0.5f, 1.0f - 0.25f * i};
    }
    ps.setParticles(in);
    std::vector<Particle> out{Particle{}};  // getParticles replaces what was there
    ASSERT_EQ(ps.getParticles(out), 3) << c.name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(out[i].position, in[i].position) << c.name;
      EXPECT_EQ(out[i].velocity, in[i].velocity) << c.name;
      EXPECT_EQ(out[i].remainingLifetime, in[i].remainingLifetime) << c.name;
      EXPECT_EQ(out[i].size, in[i].size) << c.name;
      EXPECT_EQ(out[i].color, in[i].color) << c.name;

      // Drawn at once, before any frame has run.
      Object* drawn = ps.drawnObject(i);
      ASSERT_NE(drawn, nullptr) << c.name;
      expectNear(drawn->transform().position(), worldOf(ps, in[i].position), 1e-4f, c.name);
      // World particles are drawn at their own size, local ones at their size times the emitter's
      // scale on each axis.
      const glm::vec3 expectedScale =
          c.space == SimulationSpace::World ? glm::vec3(in[i].size) : in[i].size * c.scale;
      expectNear(drawn->transform().lossyScale(), expectedScale, 1e-4f, c.name);
      const MeshRenderer* r = drawn->get<MeshRenderer>();
      ASSERT_NE(r, nullptr) << c.name;
      EXPECT_EQ(r->kind, PrimitiveKind::Sphere) << c.name;
      EXPECT_EQ(r->material.color, ps.look.material.color * in[i].color) << c.name;
    }

    // Steering: move them and write them back; the next frame moves on from there.
    for (Particle& p : out) p.position += glm::vec3(0.0f, 10.0f, 0.0f);
    ps.setParticles(out);
    frames(1);
    std::vector<Particle> after;
    ps.getParticles(after);
    // Only velocity moves them here, as gravity is left at its default: particle 2 travels 2 / 60,
    // about 0.033, up from the height written back.
    for (int i = 0; i < 3; ++i) {
      expectNear(after[i].position, out[i].position + out[i].velocity * kFrame, 1e-5f, c.name);
      expectNear(ps.drawnObject(i)->transform().position(), worldOf(ps, after[i].position), 1e-4f,
                 c.name);
    }
    world.destroy(ps.object());
    frames(1);
  }
}

TEST_F(ParticleMotion, FewerParticlesHideTheSpareObjectsAndDyingKeepsTheOrder) {
  ParticleSystem& ps = posed(SimulationSpace::World, {}, {});
  std::vector<Particle> in(4);
  for (int i = 0; i < 4; ++i) {
    in[i].position = {static_cast<float>(i), 0.0f, 0.0f};
    in[i].remainingLifetime = in[i].startLifetime = 1.0f;
  }
  // Less than one frame of about 0.0167 s, while its neighbours have a full second left.
  in[1].remainingLifetime = 0.001f;  // dies at the next step
  ps.setParticles(in);
  Object* fourth = ps.drawnObject(3);
  ASSERT_NE(fourth, nullptr);
  frames(1);
  std::vector<Particle> out;
  // The survivors close up in their old order, 0, 2, 3. Filling the gap with the last particle
  // would give 0, 3, 2 and make particles change their pooled objects needlessly.
  ASSERT_EQ(ps.getParticles(out), 3);
  EXPECT_EQ(out[0].position.x, 0.0f);
  EXPECT_EQ(out[1].position.x, 2.0f);
  EXPECT_EQ(out[2].position.x, 3.0f);
  EXPECT_EQ(ps.drawnObject(3), nullptr);
  EXPECT_FALSE(fourth->activeInHierarchy()) << "the spare pooled object is hidden";

  ps.setParticles(in);  // the pool shows four again
  // The same object as before comes back, so the spare was kept for reuse and not replaced.
  EXPECT_EQ(ps.drawnObject(3), fourth);
  EXPECT_TRUE(fourth->activeInHierarchy());

  // Simulating by hand, outside a frame, redraws as well.
  in[2].remainingLifetime = 0.001f;
  ps.setParticles(in);
  // Particles 1 and 2 both have 0.001 s left and die in this half second. Particles 0 and 3, with
  // 1 s each, remain.
  ps.simulate(0.5f);
  EXPECT_EQ(ps.particleCount(), 2);
  EXPECT_EQ(ps.drawnObject(2), nullptr);
  EXPECT_FALSE(fourth->activeInHierarchy());

  // The cap holds for particles written by hand as well as for emitted ones: four go in and two
  // are kept.
  ps.settings().maxParticles = 2;
  ps.setParticles(in);
  EXPECT_EQ(ps.particleCount(), 2);
}

TEST_F(ParticleMotion, EmitterMovesCarryLocalParticlesOnlyOnceTheFrameEnds) {
  for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
    ParticleSystem& ps = posed(space, {0, 0, 0}, {});
    ps.emit(1);
    // Read from the drawn object instead of being assumed to be the origin, so the test does not
    // depend on where the emitter's shape places the particle. With a start speed of zero, any
    // later shift comes from the emitter's move.
    const glm::vec3 born = ps.drawnObject(0)->transform().position();
    ps.transform().setPosition({5, 0, 0});
    frames(1);
    const glm::vec3 drawn = ps.drawnObject(0)->transform().position();
    if (space == SimulationSpace::World) {
      expectNear(drawn, born, 1e-5f, "world particles stay where they were born");
    } else {
      expectNear(drawn, born + glm::vec3(5, 0, 0), 1e-5f, "local particles ride along");
    }
    world.destroy(ps.object());
    frames(1);
  }
}

TEST_F(ParticleMotion, LifetimeCurvesBlendSizeAndColourFromBirthToDeath) {
  ParticleSystem& ps = posed(SimulationSpace::World, {}, {});
  ParticleSettings& s = ps.settings();
  s.sizeOverLifetimeStart = 1.0f;
  s.sizeOverLifetimeEnd = 0.0f;
  s.colorOverLifetimeStart = {1, 1, 1, 1};
  s.colorOverLifetimeEnd = {1, 0, 0, 0};
  Particle p;
  p.size = 2.0f;
  p.color = {1.0f, 1.0f, 0.5f, 1.0f};
  p.startLifetime = 2.0f;
  // The elapsed share is 1 - 0.5 / 2 = 0.75, so a curve from 1 to 0 stands at 0.25. Size becomes 2
  // * 0.25 = 0.5, and blue, which starts at 0.5, becomes 0.125.
  p.remainingLifetime = 0.5f;  // three quarters through its life
  ps.setParticles({p});
  EXPECT_FLOAT_EQ(ps.displaySize(p), 0.5f);
  const glm::vec4 c = ps.displayColor(p);
  EXPECT_FLOAT_EQ(c.g, 0.25f);
  EXPECT_FLOAT_EQ(c.b, 0.125f);
  EXPECT_FLOAT_EQ(c.a, 0.25f);
  const Object& drawn = *ps.drawnObject(0);
  EXPECT_NEAR(drawn.transform().lossyScale().x, 0.5f, 1e-6f);
  // The pooled object must carry the very colour displayColor returns, so the function and the
  // drawing cannot drift apart.
  EXPECT_EQ(drawn.get<MeshRenderer>()->material.color, c);
  // The base values read back unchanged: the curves apply only to the drawing.
  std::vector<Particle> out;
  ps.getParticles(out);
  EXPECT_EQ(out[0].size, 2.0f);
  EXPECT_EQ(out[0].color, p.color);
}

TEST_F(ParticleMotion, QuadsFacingTheCameraTakeItsRotation) {
  Object& camObject = world.createObject("Camera");
  camObject.add<Camera>();
  camObject.transform().setPosition({0, 5, -10});
  camObject.transform().setEulerAngles({25, 10, 0});
  // The emitter has a turn of its own, different from the camera's, so a quad that merely
  // inherited the emitter's rotation would fail.
  ParticleSystem& ps = posed(SimulationSpace::World, {1, 0, 0}, {0, 70, 0});
  ps.look.kind = PrimitiveKind::Quad;
  ps.look.faceCamera = true;
  ps.emit(2);
  for (int i = 0; i < 2; ++i) {
    const glm::quat q = ps.drawnObject(i)->transform().rotation();
    const glm::quat want = camObject.transform().rotation();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 and
    // only its size counts.
    EXPECT_NEAR(std::fabs(glm::dot(q, want)), 1.0f, 1e-5f);
    EXPECT_EQ(ps.drawnObject(i)->get<MeshRenderer>()->kind, PrimitiveKind::Quad);
  }
}

struct ShapeCase {
  const char* name;
  ParticleShape shape;
  // In degrees, measured from the emitter's +y axis to the side of the cone. Only the cone cases
  // set it above zero.
  float angle;
  float radius;
};

const ShapeCase kShapes[] = {
    {"sphere", ParticleShape::Sphere, 0.0f, 0.0f},
    {"sphere, radius", ParticleShape::Sphere, 0.0f, 1.5f},
    {"hemisphere", ParticleShape::Hemisphere, 0.0f, 1.0f},
    {"cone 30", ParticleShape::Cone, 30.0f, 0.0f},
    {"cone 0", ParticleShape::Cone, 0.0f, 0.5f},
    {"circle", ParticleShape::Circle, 0.0f, 2.0f},
};

TEST_F(ParticleMotion, ShapesAimAndPlaceParticlesInTheEmittersFrame) {
  const float speed = 4.0f;
  for (const ShapeCase& c : kShapes) {
    // World space makes the particles hold world positions and velocities, and the tilted pose
    // shows whether the shape was turned with the emitter.
    ParticleSystem& ps = posed(SimulationSpace::World, {2, 3, 4}, {40, -20, 65});
    ParticleSettings& s = ps.settings();
    s.shape = c.shape;
    s.shapeAngle = c.angle;
    s.shapeRadius = c.radius;
    s.startSpeed = {speed, speed};
    ps.emit(200);
    // Undoes the emitter's rotation, so that every shape can be checked against plain axes.
    const glm::quat toLocal = glm::inverse(ps.transform().rotation());
    bool spread = false;
    for (const Particle& p : ps.particles()) {
      // Both ends of the speed range are 4, so dividing by it must leave a unit vector.
      const glm::vec3 dir = toLocal * p.velocity / speed;
      const glm::vec3 offset = toLocal * (p.position - ps.transform().position());
      ASSERT_NEAR(glm::length(dir), 1.0f, 1e-4f) << c.name;
      // A radius of zero pins the birth place to the emitter's position, up to rounding.
      ASSERT_LE(glm::length(offset), c.radius + 1e-4f) << c.name;
      switch (c.shape) {
        case ParticleShape::Hemisphere:
          ASSERT_GE(dir.y, -1e-5f) << c.name;
          break;
        case ParticleShape::Cone:
          // A direction within the angle of +y has a y of at least its cosine: 0.866 for 30
          // degrees. At 0 degrees the bound is 1, so every particle flies straight along the axis.
          ASSERT_GE(dir.y, std::cos(glm::radians(c.angle)) - 1e-4f) << c.name;
          ASSERT_NEAR(offset.y, 0.0f, 1e-4f) << c.name << ": cones start on their base disc";
          break;
        case ParticleShape::Circle:
          // The circle lies in the emitter's xy plane, for directions and birth places alike.
          ASSERT_NEAR(dir.z, 0.0f, 1e-5f) << c.name;
          ASSERT_NEAR(offset.z, 0.0f, 1e-4f) << c.name;
          break;
        case ParticleShape::Sphere:
          break;
      }
      // A y of 0.95 is about 18 degrees off the axis, which a 30 degree cone can exceed. One such
      // particle among the 200 is enough.
      if (dir.y < 0.95f) spread = true;
    }
    // Leaves out just the cone of 0 degrees, whose particles must not fan out. Without this check,
    // a shape that sent everything along +y would pass the sphere, hemisphere and circle bounds.
    if (c.angle > 0.0f || c.shape != ParticleShape::Cone) {
      EXPECT_TRUE(spread) << c.name << " fans out";
    }
    world.destroy(ps.object());
    frames(1);
  }
}

}  // namespace
}  // namespace eng::test
