// Renderer frame cost on a stage-sized scene: 500 boxes, 20 guards with their drawn
// sight cones, a hero and 50 text labels at 540 x 960. The scene plays as a stage does:
// the boxes are walls with colliders, each guard's cone is a real perception's fan (five
// transparent slices) clipped against them and the floor's edge as the guards turn, and
// the boxes between the camera and the hero (or a guard near him) fade. Each iteration is
// one world frame (the simulation's share is the `step_ms` counter) and the frame drawn
// and finished by the GL (glFinish), so under Mesa's llvmpipe it is the whole
// software-rendered frame. Needs a display or SDL_VIDEODRIVER=offscreen; skipped without
// a GL 3.3 context.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_window.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/vision/line_of_sight.h"
#include "engine/vision/perception.h"
#include "engine/vision/vision_registry.h"
#include "game/services/object_names.h"
#include "game/services/occluder_fade.h"

namespace {

// The scene's guards: their perceptions, turned a little every frame.
struct StageScene {
  std::vector<eng::Perception*> guards;
  OccluderFade* fade = nullptr;
};

StageScene buildStageScene(eng::World& w) {
  StageScene scene;
  eng::PhysicsSystem& physics = w.system<eng::PhysicsSystem>();
  w.system<eng::VisionRegistry>().setLineOfSight(
      std::make_unique<eng::PhysicsLineOfSight>(physics.physics()));

  eng::Object& cam = w.createObject("Camera");
  cam.transform().setPosition({0, 22, -14});
  cam.transform().lookAt({0, 0, 6});
  cam.add<eng::Camera>();
  scene.fade = &cam.add<OccluderFade>();
  w.createObject("Light").add<eng::Light>();

  eng::Object& floor = w.createObject("Floor");
  floor.transform().setLocalScale({30, 1, 40});
  floor.transform().setPosition({0, 0, 6});
  auto& fm =
      floor.add<eng::MeshRenderer>(eng::PrimitiveKind::Plane, glm::vec4(0.85f, 0.83f, 0.78f, 1));
  fm.material.texture = "tiles";
  fm.material.worldUv = true;
  // The ground the cones lie on; it ends with the drawn floor, so cones stop at its edge.
  eng::Object& ground = w.createObject("FloorBody");
  ground.transform().setPosition({0, -0.1f, 6});
  ground.setLayer(static_cast<int>(eng::PhysicsLayers::kDefault));
  ground.add<eng::Collider>().setBox({30, 0.2f, 40});

  // 500 boxes: a maze of wall segments and crates over the floor, all obstacles. The
  // row just before the hero is a wall of 3 m, as a stage's near wall is.
  for (int i = 0; i < 500; ++i) {
    eng::Object& o = w.createObject("Box");
    const float x = -14.0f + static_cast<float>(i % 25) * 1.17f;
    const float z = -12.0f + static_cast<float>(i / 25) * 1.8f;
    const float height = i / 25 == 9 ? 3.0f : 1.0f + static_cast<float>(i % 3) * 0.3f;
    o.transform().setPosition({x, 0.5f * height, z});
    o.transform().setLocalScale({0.8f, height, 0.8f});
    o.setLayer(static_cast<int>(eng::PhysicsLayers::kObstacle));
    o.add<eng::MeshRenderer>(eng::PrimitiveKind::Box, glm::vec4(0.55f, 0.58f, 0.66f, 1));
    o.add<eng::Collider>().setBox(glm::vec3(1.0f));
  }
  // The hero in the middle of the room, behind that wall: the boxes between him (or a
  // guard near him) and the camera fade.
  eng::Object& hero = w.createObject("Hero");
  hero.setTag("Player");
  hero.transform().setPosition({0.04f, 0, 5.1f});
  eng::Object& heroBody = w.createObject("Body", &hero);
  heroBody.transform().setLocalPosition({0, 0.6f, 0});
  heroBody.transform().setLocalScale(glm::vec3(0.6f));
  heroBody.add<eng::MeshRenderer>(eng::PrimitiveKind::Capsule, glm::vec4(0.2f, 0.5f, 0.9f, 1));

  eng::Object& enemys = w.createObject(object_names::kEnemys);
  for (int i = 0; i < 20; ++i) {
    eng::Object& g = w.createObject("Guard", &enemys);
    g.setTag("Enemy");
    // Between the rows of boxes (one near the hero), and past the last row, 2 m from the
    // floor's far edge, which their cones stop at.
    const float z = i % 5 == 4 ? 24.0f : -11.1f + static_cast<float>(i % 5) * 7.2f;
    g.transform().setPosition({-12.6f + static_cast<float>(i) * 1.17f, 0.0f, z});
    g.transform().setEulerAngles({0, static_cast<float>(i) * 37.0f, 0});
    eng::Object& body = w.createObject("Body", &g);
    body.transform().setLocalPosition({0, 0.6f, 0});
    body.transform().setLocalScale(glm::vec3(0.6f));
    body.add<eng::MeshRenderer>(eng::PrimitiveKind::Capsule, glm::vec4(0.85f, 0.22f, 0.2f, 1));
    eng::Perception& sight = g.add<eng::Perception>();
    sight.eyeHeight = 1.4f;
    sight.setConeAngle(70.0f);
    sight.setRange(7.0f);
    sight.setConeColor({1, 0.9f, 0.3f, 0.35f});
    scene.guards.push_back(&sight);
  }

  eng::Object& canvas = w.createObject("Canvas");
  canvas.add<eng::Canvas>();
  for (int i = 0; i < 50; ++i) {
    eng::Object& label = eng::createUiObject(w, "Label", &canvas);
    auto& rt = *label.get<eng::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.0f, 0.0f};
    rt.anchoredPosition = {120.0f + static_cast<float>(i % 5) * 200.0f,
                           200.0f + static_cast<float>(i / 5) * 160.0f};
    rt.sizeDelta = {190, 60};
    label.add<eng::Text>("金币 " + std::to_string(i * 10), 36.0f).color = {1, 1, 1, 1};
  }
  return scene;
}

// The window, renderer and scene of one benchmark run.
struct Bench {
  std::unique_ptr<eng::GlWindow> window;
  std::unique_ptr<eng::GlRenderer> renderer;
  eng::World world;
  StageScene scene;
  double stepSeconds = 0.0;
  long frames = 0;
  std::uint64_t raysBefore = 0;

  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr float kTurnPerFrame = 1.5f;  // degrees: every cone must be clipped again

  bool open(benchmark::State& state) {
    if (!eng::GlWindow::displayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    eng::WindowConfig config;
    config.vsync = false;
    config.title = "render bench";
    if (auto opened = eng::GlWindow::open(config); opened) {
      window = std::move(opened).value();
      if (auto made = eng::GlRenderer::create(); made)
        renderer = std::move(made).value();
      else
        error = made.error();
    } else {
      error = opened.error();
    }
    if (!window || !renderer) {
      state.SkipWithError(("no GL 3.3 renderer: " + error).c_str());
      return false;
    }
    world.makeCurrent();
    scene = buildStageScene(world);
    // The walls' fades settle and the first frame sets the labels.
    for (int i = 0; i < 60; ++i) step();
    renderer->render(world, window->drawableSize());
    glFinish();
    stepSeconds = 0.0;
    frames = 0;
    raysBefore = coneRays();
    return true;
  }

  std::uint64_t coneRays() const {
    std::uint64_t n = 0;
    for (const eng::Perception* p : scene.guards) n += p->coneRays();
    return n;
  }

  // One world frame with every guard turned a little.
  void step() {
    const auto start = std::chrono::steady_clock::now();
    for (eng::Perception* p : scene.guards) {
      eng::Transform& t = p->transform();
      t.setEulerAngles(t.eulerAngles() + glm::vec3(0, kTurnPerFrame, 0));
    }
    world.step(kFrame);
    stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++frames;
  }

  void report(benchmark::State& state) {
    const eng::RenderStats& s = renderer->stats();
    state.counters["meshes"] = s.opaqueMeshes + s.transparentMeshes;
    state.counters["transparent"] = s.transparentMeshes;
    state.counters["culled"] = s.culledMeshes;
    state.counters["canvas_items"] = s.canvasItems;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["texts_set"] = s.textsRasterized;
    state.counters["faded"] = static_cast<double>(scene.fade->fadingCount());
    if (frames > 0) {
      state.counters["step_ms"] = 1e3 * stepSeconds / static_cast<double>(frames);
      state.counters["cone_rays_per_frame"] =
          static_cast<double>(coneRays() - raysBefore) / static_cast<double>(frames);
    }
    state.SetLabel(window->videoDriver() + ", " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  }
};

// One frame stepped, drawn and finished by the GL (llvmpipe rasterises on its own
// threads, so the wall time is the frame cost; CPU is the main thread's share).
void BM_RenderStageFrame(benchmark::State& state) {
  Bench b;
  if (!b.open(state)) return;
  for (auto _ : state) {
    b.step();
    b.renderer->render(b.world, b.window->drawableSize());
    glFinish();
  }
  b.report(state);
}
BENCHMARK(BM_RenderStageFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the frame presented to the window (under Xvfb that is a copy
// into the X server).
void BM_RenderStageFramePresented(benchmark::State& state) {
  Bench b;
  if (!b.open(state)) return;
  for (auto _ : state) {
    b.step();
    b.renderer->render(b.world, b.window->drawableSize());
    b.window->swap();
  }
  glFinish();
  b.report(state);
}
BENCHMARK(BM_RenderStageFramePresented)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
