// The canvas variant: particles as pooled images in canvas units.
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/fx/canvas_particle_system.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "fx_fixture.h"

namespace eng::test {
namespace {

// Sets up one canvas in the fixture's world for every test; the raw pointers stay valid because no
// test destroys the canvas.
class CanvasParticles : public FxFixture {
 protected:
  CanvasParticles() {
    canvasObject = &world.createObject("Canvas");
    canvasObject->add<RectTransform>();
    canvas = &canvasObject->add<Canvas>();
  }

  // A system on a 200x100 element whose pivot sits at canvas point `pivotAt`.
  CanvasParticleSystem& makeCanvasSystem(SimulationSpace space, glm::vec2 pivotAt, glm::vec2 pivot,
                                         glm::vec3 scale = glm::vec3(1.0f)) {
    Object& o = createUiObject(world, "Flight", canvasObject);
    RectTransform& rt = *o.get<RectTransform>();
    // Both anchors are the same point, so sizeDelta is the element's whole size and does not
    // depend on the canvas size.
    rt.setAnchors({0.25f, 0.75f}, {0.25f, 0.75f});
    rt.pivot = pivot;
    rt.sizeDelta = {200.0f, 100.0f};
    // Comes after the anchors and the pivot, so that the point is set against their final values.
    rt.setPivotPosition(pivotAt);
    o.transform().setLocalScale(scale);
    CanvasParticleSystem& ps = o.add<CanvasParticleSystem>();
    ParticleSettings s = quietSettings();
    s.space = space;
    ps.settings() = s;
    return ps;
  }

  static Particle at(glm::vec2 p, float size) {
    Particle out;
    out.position = glm::vec3(p, 0.0f);
    out.size = size;
    // Equal remaining and starting lifetimes make the particle newborn, and five seconds outlast
    // the frames these tests run, so none dies before it is checked.
    out.remainingLifetime = out.startLifetime = 5.0f;
    return out;
  }

  Object* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

// One placement: a particle in its system's own space and the canvas point where its image has to
// be centred.
struct CanvasCase {
  const char* name;
  SimulationSpace space;
  glm::vec2 pivot;
  glm::vec2 particle;  // simulation space
  glm::vec2 expectedCentre;
};

// In the last row 300 + 10 and 1200 - 10 give (310, 1190). Measured from the centre of the
// element, which lies at (200, 1250) for that pivot, it would be (210, 1240) instead.
const CanvasCase kCanvasCases[] = {
    // World space: particles are canvas points, wherever the emitter is.
    {"world, centred pivot", SimulationSpace::World, {0.5f, 0.5f}, {900, 1700}, {900, 1700}},
    {"world, corner pivot", SimulationSpace::World, {0.0f, 1.0f}, {40, 60}, {40, 60}},
    // Local space: offsets from the emitter's pivot point (placed at 300, 1200).
    {"local, centred pivot", SimulationSpace::Local, {0.5f, 0.5f}, {-50, 25}, {250, 1225}},
    {"local, corner pivot", SimulationSpace::Local, {1.0f, 0.0f}, {10, -10}, {310, 1190}},
};

TEST_F(CanvasParticles, ImagesSitOnTheParticlesInCanvasUnits) {
  for (const CanvasCase& c : kCanvasCases) {
    CanvasParticleSystem& ps = makeCanvasSystem(c.space, {300, 1200}, c.pivot);
    ps.sprite = "coin";
    ps.tint = {1.0f, 0.9f, 0.2f, 1.0f};
    Particle p = at(c.particle, 48.0f);
    p.color = {1.0f, 1.0f, 1.0f, 0.5f};
    ps.setParticles({p});
    frames(1);
    Object* drawn = ps.drawnObject(0);
    ASSERT_NE(drawn, nullptr) << c.name;
    const Rect r = drawn->get<RectTransform>()->rect();
    EXPECT_NEAR(r.center().x, c.expectedCentre.x, 1e-3f) << c.name;
    EXPECT_NEAR(r.center().y, c.expectedCentre.y, 1e-3f) << c.name;
    EXPECT_NEAR(r.size().x, 48.0f, 1e-3f) << c.name;
    EXPECT_NEAR(r.size().y, 48.0f, 1e-3f) << c.name;
    const Image* image = drawn->get<Image>();
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->sprite, "coin") << c.name;
    // The colours multiply channel by channel: (1, 0.9, 0.2, 1) times (1, 1, 1, 0.5) is (1, 0.9,
    // 0.2, 0.5).
    EXPECT_EQ(image->color, ps.tint * p.color) << c.name;
    EXPECT_FALSE(image->raycastTarget) << c.name << ": particles never block the pointer";
    EXPECT_EQ(image->cornerRadius, 0.0f) << c.name;
    ps.round = true;
    frames(1);
    // The radius is half the particle's size, 48 / 2 = 24, and it reaches the image already on
    // screen.
    EXPECT_EQ(image->cornerRadius, 24.0f) << c.name << ": round particles are discs";
    world.destroy(ps.object());
    // This frame lets the destruction take effect, so the next case starts without the old
    // emitter.
    frames(1);
  }
}

TEST_F(CanvasParticles, SpriteCanBeReplacedWhileRunning) {
  CanvasParticleSystem& ps = makeCanvasSystem(SimulationSpace::World, {540, 960}, {0.5f, 0.5f});
  ps.sprite = "coin";
  ps.emit(3);
  // The three particles exist before the name changes, so images already in use must pick it up.
  ps.sprite = "gem";
  frames(1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ps.drawnObject(i)->get<Image>()->sprite, "gem");
}

TEST_F(CanvasParticles, EmissionStaysInTheCanvasPlaneFromThePivot) {
  for (ParticleShape shape : {ParticleShape::Cone, ParticleShape::Sphere, ParticleShape::Circle}) {
    CanvasParticleSystem& ps = makeCanvasSystem(SimulationSpace::World, {400, 800}, {0.5f, 0.5f});
    ps.settings().shape = shape;
    ps.settings().shapeAngle = 20.0f;
    ps.settings().startSpeed = {300.0f, 300.0f};
    // Directions vary from particle to particle, so a hundred are checked; no frame runs in
    // between, so all still sit on the pivot.
    ps.emit(100);
    for (const Particle& p : ps.particles()) {
      ASSERT_EQ(p.position, glm::vec3(400, 800, 0));
      ASSERT_NEAR(p.velocity.z, 0.0f, 1e-4f);
      // The full speed has to remain within the plane: merely dropping z from a direction in space
      // would leave a shorter vector.
      ASSERT_NEAR(glm::length(p.velocity), 300.0f, 1e-2f);
      if (shape == ParticleShape::Cone) {
        // The y share of the speed is the cosine of the angle from straight up. Within 20 degrees
        // it is at least about 0.94, or 282 of the 300 units.
        ASSERT_GE(p.velocity.y / 300.0f, std::cos(glm::radians(20.0f)) - 1e-4f)
            << "cones open up the screen";
      }
    }
    world.destroy(ps.object());
    frames(1);
  }
}

TEST_F(CanvasParticles, SteeredParticlesReachAnElementsPivot) {
  // A caller flies particles to an element by writing canvas points back.
  Object& target = createUiObject(world, "Counter", canvasObject);
  target.get<RectTransform>()->setPivotPosition({980, 1850});
  CanvasParticleSystem& ps = makeCanvasSystem(SimulationSpace::World, {540, 600}, {0.5f, 0.5f});
  ps.emit(5);
  std::vector<Particle> live;
  // Fills the caller's own list; moving its entries has no effect on the system until setParticles
  // hands them back.
  ps.getParticles(live);
  for (Particle& p : live)
    p.position = glm::vec3(target.get<RectTransform>()->pivotPosition(), 0.0f);
  ps.setParticles(live);
  // No frame runs after setParticles, so the images must have been placed by that call itself.
  for (int i = 0; i < 5; ++i) {
    const glm::vec2 centre = ps.drawnObject(i)->get<RectTransform>()->rect().center();
    EXPECT_NEAR(centre.x, 980.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 1850.0f, 1e-3f);
  }
}

TEST_F(CanvasParticles, LiveImagesAreInTheCanvasDrawOrderAndSparesAreNot) {
  CanvasParticleSystem& ps = makeCanvasSystem(SimulationSpace::World, {540, 960}, {0.5f, 0.5f});
  ps.emit(4);
  frames(1);
  // Fetched while four particles are live; once two are left, this image is a spare that still
  // exists but must not be drawn.
  Object* spare = ps.drawnObject(3);
  ps.setParticles({at({1, 1}, 10), at({2, 2}, 10)});
  const std::vector<Object*> order = drawOrder(*canvas);
  auto drawn = [&](const Object* o) {
    return std::find(order.begin(), order.end(), o) != order.end();
  };
  EXPECT_TRUE(drawn(ps.drawnObject(0)));
  EXPECT_TRUE(drawn(ps.drawnObject(1)));
  EXPECT_FALSE(drawn(spare));
}

TEST_F(CanvasParticles, GravityPullsInCanvasUnits) {
  CanvasParticleSystem& ps = makeCanvasSystem(SimulationSpace::World, {540, 960}, {0.5f, 0.5f});
  ps.settings().gravity = {0.0f, -600.0f, 0.0f};
  ps.setParticles({at({100, 1000}, 10)});
  frames(30);
  // Velocity is updated before position in each frame, so the fall is a sum of 1 + 2 + ... + 30 =
  // 465 steps of gravity times the frame time squared. Moving first would give 435.
  const float n = 30.0f;
  EXPECT_NEAR(ps.particles()[0].position.y,
              1000.0f - 600.0f * kFrame * kFrame * n * (n + 1.0f) * 0.5f, 1e-2f);
  EXPECT_NEAR(ps.drawnObject(0)->get<RectTransform>()->rect().center().y,
              ps.particles()[0].position.y, 1e-2f);
}

TEST_F(CanvasParticles, EmitterWithoutARectIsReportedAndStillDraws) {
  // The test compares with this count rather than with zero, so warnings logged earlier do not
  // matter.
  const std::size_t warnings = Log::countAt(LogLevel::Warning);
  Object& bare = world.createObject("Bare", canvasObject);
  CanvasParticleSystem& ps = bare.add<CanvasParticleSystem>();
  // The report comes from adding the component, before any particle exists.
  EXPECT_EQ(Log::countAt(LogLevel::Warning), warnings + 1);
  ps.settings() = quietSettings();
  ps.settings().space = SimulationSpace::World;
  ps.emit(1);
  // Without a rect there is no pivot to start from, and particles are born at the canvas origin.
  EXPECT_EQ(ps.particles()[0].position, glm::vec3(0.0f));
  ps.setParticles({at({120, 340}, 16)});
  const glm::vec2 centre = ps.drawnObject(0)->get<RectTransform>()->rect().center();
  EXPECT_NEAR(centre.x, 120.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 340.0f, 1e-3f);
}

}  // namespace
}  // namespace eng::test
