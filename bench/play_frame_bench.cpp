// The real game's picture drawn by the GL renderer: the first stage in play, as the
// window shows it, redrawn and finished by the GL (glFinish) each iteration at the
// window sizes the game is checked at. The world is not stepped, so every iteration
// draws the same frame and the figure is the renderer's and the driver's alone.
// Under Mesa's llvmpipe most of a frame's CPU is its rasteriser threads', so the CPU
// time is the whole process's (bench/compare --cpu). Needs a display or
// SDL_VIDEODRIVER=offscreen; skipped without a GL 3.3 context.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "bench_game.h"
#include "engine/audio/audio_backend.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_window.h"
#include "engine/render/text_raster.h"
#include "engine/ui/ui_system.h"

namespace {

void BM_RenderPlayFrame(benchmark::State& state) {
  if (!eng::GlWindow::displayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  eng::WindowConfig config;
  config.title = "play frame bench";
  config.width = static_cast<int>(state.range(0));
  config.height = static_cast<int>(state.range(1));
  config.resizable = false;
  config.vsync = false;
  auto opened = eng::GlWindow::open(config);
  if (!opened) {
    state.SkipWithError(("no window: " + opened.error()).c_str());
    return;
  }
  const std::unique_ptr<eng::GlWindow> window = std::move(opened).value();
  auto made = eng::GlRenderer::create();
  if (!made) {
    state.SkipWithError(("no GL 3.3 renderer: " + made.error()).c_str());
    return;
  }
  const std::unique_ptr<eng::GlRenderer> renderer = std::move(made).value();

  GameApp app;
  const std::filesystem::path content = bench::contentCopy("play-frame");
  if (!bench::openGame(state, app, content, /*framesDrawn=*/true)) return;
  // Layout measures with the font the labels are drawn in, as in the window.
  app.world().system<eng::UiSystem>().setTextMeasurer(
      std::make_unique<eng::FontTextMeasurer>(renderer->textRasterizer()));
  app.start();
  bench::enterPlay(app);
  // The stage's start settles: its entrance tweens end and the guards walk off.
  for (int i = 0; i < 120; ++i) app.frame(GameApp::kHeadlessFrame);
  app.world().settleDeferred();
  // The first draws upload the textures and compile the driver's shader variants.
  for (int i = 0; i < 3; ++i) {
    renderer->render(app.world(), window->drawableSize());
    glFinish();
  }
  for (auto _ : state) {
    renderer->render(app.world(), window->drawableSize());
    glFinish();
  }
  const eng::RenderStats& s = renderer->stats();
  state.counters["meshes"] = s.opaqueMeshes + s.transparentMeshes;
  state.counters["canvas_items"] = s.canvasItems;
  state.counters["draw_calls"] = s.drawCalls;
  state.SetLabel(window->videoDriver() + ", " +
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}
BENCHMARK(BM_RenderPlayFrame)
    ->Args({540, 960})
    ->Args({720, 1280})
    ->Args({960, 540})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Apply(bench::framesFromEnvironment);

}  // namespace
