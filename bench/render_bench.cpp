// Renderer frame cost on a stage-sized scene: 500 boxes, 20 capsules, 20
// transparent cones and 50 text labels at 540 x 960. Measures the CPU time of
// render() plus the wait for the GPU to finish (glFinish), so under Mesa's
// llvmpipe it is the whole software-rendered frame. Needs a display or
// SDL_VIDEODRIVER=offscreen; skipped without a GL 3.3 context.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_window.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

void buildStageScene(eng::World& w) {
  eng::Object& cam = w.createObject("Camera");
  cam.transform().setPosition({0, 22, -14});
  cam.transform().lookAt({0, 0, 6});
  cam.add<eng::Camera>();
  w.createObject("Light").add<eng::Light>();

  eng::Object& floor = w.createObject("Floor");
  floor.transform().setLocalScale({30, 1, 40});
  floor.transform().setPosition({0, 0, 6});
  auto& fm =
      floor.add<eng::MeshRenderer>(eng::PrimitiveKind::Plane, glm::vec4(0.85f, 0.83f, 0.78f, 1));
  fm.material.texture = "tiles";
  fm.material.worldUv = true;

  // 500 boxes: a maze of wall segments and crates over the floor.
  for (int i = 0; i < 500; ++i) {
    eng::Object& o = w.createObject("Box");
    const float x = -14.0f + static_cast<float>(i % 25) * 1.17f;
    const float z = -12.0f + static_cast<float>(i / 25) * 1.8f;
    o.transform().setPosition({x, 0.5f, z});
    o.transform().setLocalScale({0.8f, 1.0f + static_cast<float>(i % 3) * 0.3f, 0.8f});
    o.add<eng::MeshRenderer>(eng::PrimitiveKind::Box, glm::vec4(0.55f, 0.58f, 0.66f, 1));
  }
  for (int i = 0; i < 20; ++i) {
    eng::Object& g = w.createObject("Guard");
    const glm::vec3 p(-12.0f + static_cast<float>(i) * 1.25f, 0.6f,
                      static_cast<float>(i % 5) * 5.0f);
    g.transform().setPosition(p);
    g.transform().setLocalScale(glm::vec3(0.6f));
    g.add<eng::MeshRenderer>(eng::PrimitiveKind::Capsule, glm::vec4(0.85f, 0.22f, 0.2f, 1));
    eng::Object& c = w.createObject("Cone");
    c.transform().setPosition(p + glm::vec3(0, -0.3f, 0));
    c.transform().setEulerAngles({0, static_cast<float>(i) * 37.0f, 0});
    c.transform().setLocalScale({2.0f, 0.05f, 4.0f});
    auto& cm = c.add<eng::MeshRenderer>(eng::PrimitiveKind::Cone, glm::vec4(1, 0.9f, 0.3f, 0.35f));
    cm.material.transparent = true;
    cm.material.unlit = true;
    cm.material.doubleSided = true;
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
}

// The window, renderer and scene of one benchmark run.
struct Bench {
  std::unique_ptr<eng::GlWindow> window;
  std::unique_ptr<eng::GlRenderer> renderer;
  eng::World world;

  bool open(benchmark::State& state) {
    std::string why;
    if (!eng::GlWindow::displayAvailable(why)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    eng::WindowConfig config;
    config.vsync = false;
    config.title = "render bench";
    window = eng::GlWindow::open(config, error);
    if (window) renderer = eng::GlRenderer::create(error);
    if (!window || !renderer) {
      state.SkipWithError(("no GL 3.3 renderer: " + error).c_str());
      return false;
    }
    buildStageScene(world);
    renderer->render(world, window->drawableSize());  // the first frame sets the labels
    glFinish();
    return true;
  }

  void report(benchmark::State& state) {
    const eng::RenderStats& s = renderer->stats();
    state.counters["meshes"] = s.opaqueMeshes + s.transparentMeshes;
    state.counters["culled"] = s.culledMeshes;
    state.counters["canvas_items"] = s.canvasItems;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["texts_set"] = s.textsRasterized;
    state.SetLabel(window->videoDriver() + ", " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  }
};

// One frame drawn and finished by the GL (llvmpipe rasterises on its own threads,
// so the wall time is the frame cost; CPU is the main thread's share).
void BM_RenderStageFrame(benchmark::State& state) {
  Bench b;
  if (!b.open(state)) return;
  for (auto _ : state) {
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
    b.renderer->render(b.world, b.window->drawableSize());
    b.window->swap();
  }
  glFinish();
  b.report(state);
}
BENCHMARK(BM_RenderStageFramePresented)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
