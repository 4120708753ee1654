/*
 * Runs the game in an SDL window with OpenGL, or hands over to a headless run where no display can
 * be opened. A script's runner or a paced loop drives the frames, and both take the same path:
 * poll events, step the game, render, save a wanted screenshot, swap. Pointer presses are offered
 * to the UI first and then to the stick, and whichever took the press keeps it until release.
 * Losing focus stops the stepping but not the drawing. A negative exitCode_ means that nothing has
 * yet decided how the run ends.
 */
#include "app/window_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>

#include "app/autoplay.h"
#include "app/frame_loop.h"
#include "app/frame_pacing.h"
#include "app/input_recorder.h"
#include "app/live_game.h"
#include "app/script_runner.h"
#include "app/state_dump.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_mixer_backend.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/input/key_stick.h"
#include "engine/input/virtual_joystick.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_order.h"
#include "engine/ui/raycast.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_system.h"

namespace {

// The game's window as the command line asks for it (the bare window opens the same one).
eng::WindowConfig windowConfig(const AppOptions& options) {
  eng::WindowConfig config;
  config.title = "Quietus";
  config.width = options.windowWidth;
  config.height = options.windowHeight;
  config.fullscreen = options.fullscreen;
  return config;
}

// Goes by key symbol, not by position on the keyboard, so the letters follow the user's layout.
// Keys that give nullopt are dropped by handle().
std::optional<eng::Key> keyFor(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return eng::Key::Back;
    case SDLK_w:
      return eng::Key::W;
    case SDLK_a:
      return eng::Key::A;
    case SDLK_s:
      return eng::Key::S;
    case SDLK_d:
      return eng::Key::D;
    case SDLK_UP:
      return eng::Key::Up;
    case SDLK_DOWN:
      return eng::Key::Down;
    case SDLK_LEFT:
      return eng::Key::Left;
    case SDLK_RIGHT:
      return eng::Key::Right;
    case SDLK_F12:
      return eng::Key::F12;
    case SDLK_SPACE:
      return eng::Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return eng::Key::Enter;
    default:
      return std::nullopt;
  }
}

}  // namespace

WindowApp::WindowApp() = default;

// Also runs on an app that open() gave up halfway, so any member may still be null here. After
// run() the recording has been finished once already, and this asks again; a failure can only be
// logged, as a destructor returns nothing.
WindowApp::~WindowApp() {
  if (std::string error; !finishRecording(error)) eng::Log::error(error);
  // The game's world holds the audio device and GL-free state; the renderer's GL
  // objects must go while the context still exists.
  ui_.reset();
  // The global pointer is cleared before the game it points to is freed, and only if it still
  // names this game.
  if (liveGame() == game_.get()) setLiveGame(nullptr);
  game_.reset();
  renderer_.reset();
  window_.reset();
}

// Returns null with `error` filled on failure, and the half-built app cleans up after itself. The
// order matters: the window brings the GL context the renderer needs, and the renderer brings the
// font rasterizer the UI measures with.
std::unique_ptr<WindowApp> WindowApp::open(const AppOptions& options, std::string& error,
                                           std::vector<ScriptLine> script) {
  auto app = std::make_unique<WindowApp>();
  app->options_ = options;
  app->script_ = std::move(script);
  // One pointer router: fingers arrive as finger events, not as a second mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  const eng::WindowConfig config = windowConfig(options);
  auto window = eng::GlWindow::open(config);
  if (!window) {
    error = window.error();
    return nullptr;
  }
  app->window_ = std::move(window).value();
  auto renderer = eng::GlRenderer::create();
  if (!renderer) {
    error = renderer.error();
    return nullptr;
  }
  app->renderer_ = std::move(renderer).value();

  std::unique_ptr<eng::AudioBackend> audio = eng::SdlMixerBackend::open();
  // A missing sound device is no reason to refuse to start: the silent backend stands in, so the
  // game is handed a backend either way.
  if (!audio) {
    eng::Log::warning("no audio device: playing silently");
    audio = std::make_unique<eng::SilentBackend>();
  }
  app->game_ = std::make_unique<GameApp>();
  if (!app->game_->open(options, std::move(audio), error)) return nullptr;
  app->game_->world().setFramesDrawn(true);  // every frame() ends with render()
  // Layout measures with the font the labels are drawn in.
  app->game_->world().system<eng::UiSystem>().setTextMeasurer(
      std::make_unique<eng::FontTextMeasurer>(app->renderer_->textRasterizer()));
  // Preferences at the head of the script are applied before start(), so the game begins with
  // them. The recorder opens after that and notes the preferences as they then stand.
  // firstScriptLine_ is where run() takes the script up again.
  if (!options.scriptFile.empty()) {
    app->runner_ = std::make_unique<ScriptRunner>(*app->game_, std::cout, std::cerr);
    app->firstScriptLine_ = app->runner_->applyLeadingPrefs(app->script_);
  }
  if (!options.recordFile.empty()) {
    app->recorder_ = InputRecorder::open(options, error);
    if (!app->recorder_) return nullptr;
    app->recorder_->startingPrefs(app->game_->prefs());
    if (app->runner_) app->runner_->setRecorder(app->recorder_.get());
  }
  app->game_->start();
  app->ui_ = std::make_unique<eng::UiEvents>(app->game_->world());
  setLiveGame(app->game_.get());
  return app;
}

// ------------------------------------------------------------------ mapping

glm::vec2 WindowApp::canvasReference() const {
  // The first canvas in draw order sets the coordinate system for pointer input; with no canvas, a
  // portrait 1080 x 1920 is assumed.
  const auto canvases = eng::canvasesInDrawOrder(game_->world());
  return canvases.empty() ? glm::vec2(1080.0f, 1920.0f) : canvases.front()->referenceResolution;
}

// Uses the window's size, not the drawable's: SDL reports the mouse in window units, which differ
// from pixels on a high-density display. canvasToWindow() must keep to the same fit to stay its
// inverse.
glm::vec2 WindowApp::windowToCanvas(glm::vec2 windowPos) const {
  const glm::vec2 ref = canvasReference();
  return eng::CanvasViewport::fit(ref, glm::vec2(window_->windowSize())).toCanvas(windowPos, ref);
}

glm::vec2 WindowApp::canvasToWindow(glm::vec2 canvasPos) const {
  const glm::vec2 ref = canvasReference();
  return eng::CanvasViewport::fit(ref, glm::vec2(window_->windowSize())).toPixels(canvasPos, ref);
}

// Keeps the last stick found and searches the world again once that one is gone or inactive, as
// after a change of stage. The result may be null, so callers test it.
eng::VirtualJoystick* WindowApp::joystick() {
  if (eng::VirtualJoystick* stick = joystick_.get(); stick && stick->object().activeInHierarchy())
    return stick;
  eng::VirtualJoystick* stick = game_->world().findComponent<eng::VirtualJoystick>();
  joystick_ = eng::Ref<eng::VirtualJoystick>(stick);
  return stick;
}

// ------------------------------------------------------------------ events

void WindowApp::pumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

// Input learns of the press even when a control takes it. The stick is offered only what the UI
// refused, and pointerToStick_ remembers its answer for the moves and the release that follow.
void WindowApp::pointerDown(glm::vec2 windowPos) {
  const glm::vec2 c = windowToCanvas(windowPos);
  eng::Input& input = game_->world().system<eng::Input>();
  input.setPointerPosition(c);
  input.setPointerButton(true);
  pointerToStick_ = false;
  if (ui_->pointerDown(c)) return;
  if (eng::VirtualJoystick* stick = joystick()) pointerToStick_ = stick->pointerDown(c);
}

// The owner was settled at the press, so a drag that began on a control stays with the UI even
// when it crosses the stick. A move with nothing held just updates the position.
void WindowApp::pointerMove(glm::vec2 windowPos) {
  const glm::vec2 c = windowToCanvas(windowPos);
  game_->world().system<eng::Input>().setPointerPosition(c);
  if (ui_->holding()) {
    ui_->pointerMove(c);
  } else if (pointerToStick_) {
    if (eng::VirtualJoystick* stick = joystick()) stick->pointerDrag(c);
  }
}

void WindowApp::pointerUp(glm::vec2 windowPos) {
  const glm::vec2 c = windowToCanvas(windowPos);
  eng::Input& input = game_->world().system<eng::Input>();
  input.setPointerPosition(c);
  input.setPointerButton(false);
  if (ui_->holding()) {
    // The same test UiEvents makes before it clicks.
    eng::Selectable* control = ui_->pressedControl();
    // Recorded before the UI handles the release, since the click may change the world or the
    // control. A release that slid off the pressed control is no click and is not recorded.
    if (recorder_ && control && control->effectivelyInteractable() &&
        eng::selectableAt(game_->world(), c) == control)
      recorder_->clicked(game_->world(), control->object());
    ui_->pointerUp(c);
  } else if (pointerToStick_) {
    if (eng::VirtualJoystick* stick = joystick()) stick->pointerUp();
  }
  pointerToStick_ = false;
}

void WindowApp::setFocus(bool focused) {
  // Repeated focus events change nothing; without this test a second loss would release and cancel
  // everything again.
  if (paused_ == !focused) return;
  paused_ = !focused;
  game_->world().system<eng::AudioSystem>().backend().setMuted(paused_);
  if (paused_) {
    // Whatever was held is let go: the keys and buttons come up elsewhere.
    game_->world().system<eng::Input>().releaseAllKeys();
    game_->world().system<eng::Input>().setPointerButton(false);
    ui_->cancel();
    // handle() drops mouse and finger events while paused, so the release of a held stick would
    // not arrive. It is let go here, and clearing fingerId_ lets the next touch start a new press.
    if (pointerToStick_) {
      if (eng::VirtualJoystick* stick = joystick()) stick->pointerUp();
    }
    pointerToStick_ = false;
    fingerId_ = -1;
  }
}

void WindowApp::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      game_->requestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) game_->requestQuit();
      // A screenshot run or a script is automation: it keeps going whatever the focus.
      if (options_.screenshotFile.empty() && options_.scriptFile.empty()) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) setFocus(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setFocus(true);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // SDL sends further key-down events while a key is held; just the first press counts.
      if (e.key.repeat) break;
      const auto key = keyFor(e.key.keysym.sym);
      if (!key) break;
      const bool down = e.type == SDL_KEYDOWN;
      // Presses are ignored while paused, but releases still pass, so no key stays down in Input.
      if (paused_ && down) break;
      game_->world().system<eng::Input>().setKey(*key, down);
      if (*key == eng::Key::F12 && down) screenshotWanted_ = true;
      if (*key == eng::Key::Back && !down && recorder_) recorder_->backKeyReleased(game_->world());
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !paused_) pointerDown({e.button.x, e.button.y});
      break;
    case SDL_MOUSEMOTION:
      if (!paused_) pointerMove({e.motion.x, e.motion.y});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && !paused_) pointerUp({e.button.x, e.button.y});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (paused_) break;
      // SDL gives finger positions as fractions of the window: 0.5 across a window 1080 wide
      // becomes 540.
      const glm::vec2 pos = glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(window_->windowSize());
      const std::int64_t id = static_cast<std::int64_t>(e.tfinger.fingerId);
      // One finger at a time acts as the pointer. With finger 7 down, a touch by finger 9 matches
      // neither branch and is ignored until 7 lifts and fingerId_ returns to -1.
      if (e.type == SDL_FINGERDOWN && fingerId_ < 0) {
        fingerId_ = id;
        pointerDown(pos);
      } else if (id == fingerId_) {
        if (e.type == SDL_FINGERMOTION) {
          pointerMove(pos);
        } else if (e.type == SDL_FINGERUP) {
          pointerUp(pos);
          fingerId_ = -1;
        }
      }
      break;
    }
    default:
      break;
  }
}

// ------------------------------------------------------------------ frame

void WindowApp::frame(float dt) {
  // Play places what it hangs over the stage by the view's real shape.
  game_->world().system<eng::UiSystem>().setScreenPixels(glm::vec2(window_->drawableSize()));
  if (!paused_) {
    // A long stall, such as a dragged window, moves the game on by kMaxFrameSeconds at most.
    // gameSeconds_ adds up these clamped steps, so it is game time and not wall time.
    const float step = std::clamp(dt, 0.0f, kMaxFrameSeconds);
    if (eng::VirtualJoystick* stick = joystick()) {
      eng::driveStickFromKeys(game_->world().system<eng::Input>(), *stick);
    }
    if (options_.autoplay && !bot_) bot_ = std::make_unique<AutoplayBot>(*game_);
    if (bot_) {
      bot_->act();
      // The exitCode_ test makes the summary print once. Text that is not valid UTF-8 is replaced
      // in the output, where the JSON library would otherwise throw.
      if (bot_->stuck() && exitCode_ < 0) {
        std::cout << bot_->summary().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
        exitCode_ = 0;
      }
    }
    // Comes after the keys and the bot have set their input and before the step that uses it, so
    // the recorder sees what this frame will act on.
    if (recorder_) recorder_->beforeStep(game_->world());
    game_->frame(step);
    gameSeconds_ += step;
  }
  game_->world().settleDeferred();  // drawn frames pose at once; this is the safety net
  renderer_->render(game_->world(), window_->drawableSize());

  // Both kinds of screenshot are read between render() and present(), because the back buffer's
  // contents are undefined after a swap.
  if (screenshotWanted_) {
    screenshotWanted_ = false;
    std::string error;
    const std::string path = timestampedName();
    if (saveScreenshot(path, error)) {
      eng::Log::info("screenshot saved to " + path);
    } else {
      eng::Log::error(error);
    }
  }
  // The small slack covers rounding: sixty steps of 1/60 s may add up to just under 1. Success and
  // failure both set exitCode_, so the picture is tried once and the loop then ends.
  if (!options_.screenshotFile.empty() && exitCode_ < 0 &&
      gameSeconds_ + 1e-6 >= options_.screenshotAfter) {
    std::string error;
    if (saveScreenshot(options_.screenshotFile, error)) {
      exitCode_ = 0;
    } else {
      std::cerr << "quietus: " << error << "\n";
      exitCode_ = 1;
    }
  }
}

void WindowApp::present() { window_->swap(); }

bool WindowApp::capture(eng::RgbaImage& out) { return renderer_->readPixels(out); }

bool WindowApp::saveScreenshot(const std::string& path, std::string& error) {
  eng::RgbaImage image;
  if (!capture(image)) {
    error = "cannot read the frame back for " + path;
    return false;
  }
  const eng::Status written = eng::writePng(path, image);
  error = written.error();
  return written.ok();
}

std::string WindowApp::timestampedName() const {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The remainder is the millisecond part, which keeps two shots within one second apart:
  // 09:05:02.045 gives "090502-045". tm_year counts from 1900 and tm_mon from 0, hence the
  // additions below.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof(buf), "quietus-%04d%02d%02d-%02d%02d%02d-%03d.png", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

// With no recorder there is nothing to save, which counts as success.
bool WindowApp::finishRecording(std::string& error) {
  return !recorder_ || recorder_->finish(error);
}

// Sleeps for what is left of a 1/60 s frame, cut down to whole milliseconds: after 5.2 ms of work,
// 11.467 ms remain and the delay is 11. A frame that ran over is not delayed.
void WindowApp::paceFrame(std::chrono::steady_clock::time_point start) {
  constexpr auto kFrame = std::chrono::microseconds(16667);
  const auto spent = std::chrono::steady_clock::now() - start;
  if (spent < kFrame) {
    SDL_Delay(static_cast<Uint32>(
        std::chrono::duration_cast<std::chrono::milliseconds>(kFrame - spent).count()));
  }
}

// The game advances by a fixed step however long the frame really took, so a script's timing does
// not depend on the machine. Returning false tells the runner that the player has quit.
bool WindowApp::scriptFrame() {
  const auto start = std::chrono::steady_clock::now();
  pumpEvents();
  if (game_->quitRequested()) return false;
  frame(GameApp::kHeadlessFrame);
  present();
  paceFrame(start);
  return true;
}

bool WindowApp::loopFrame() {
  // The end is tested before the events are polled, so a quit that arrives in this call still gets
  // its frame and ends the loop on the next one. The statistics are dropped once printed.
  if (exitCode_ >= 0 || game_->quitRequested()) {
    if (stats_) stats_->print(std::cerr, statsPeriod_);
    stats_.reset();
    return false;
  }
  pumpEvents();
  const auto now = std::chrono::steady_clock::now();
  const float dt = std::chrono::duration<float>(now - lastFrame_).count();
  lastFrame_ = now;
  // A recording steps by the fixed frame, not by measured time, so that its replay can take the
  // same steps.
  frame(recorder_ ? GameApp::kHeadlessFrame : dt);
  present();
  if (stats_) stats_->frameEnded();
  return true;
}

// A script's result comes from its runner, while the paced loop reports exitCode_, where a value
// still negative means an ordinary quit and becomes 0.
int WindowApp::run() {
  int code = 0;
  if (runner_) {
    runner_->setStepper([this] { return scriptFrame(); });
    runner_->setScreenshotter([this](const std::string& path, std::string& error) {
      // The frame as the game stands now, drawn afresh: a script may begin with it.
      game_->world().settleDeferred();
      renderer_->render(game_->world(), window_->drawableSize());
      return saveScreenshot(path, error);
    });
    code = runner_->run(script_, firstScriptLine_);
  } else {
    // Frames keep to the display's rate (60 when it reports none): where the swap does
    // not wait for the display, the pacer sleeps instead of drawing frames nobody sees.
    SDL_DisplayMode mode{};
    const int hz = SDL_GetWindowDisplayMode(window_->sdl(), &mode) == 0 ? mode.refresh_rate : 0;
    // A recording counts whole 1/60 s frames, as its headless replay steps them.
    FramePacer pacer(recorder_ ? 60 : hz);
    if (options_.stats) stats_ = std::make_unique<FrameStats>();
    statsPeriod_ = pacer.period();
    // Set just before the loop, so the first frame's time does not include the loading.
    lastFrame_ = std::chrono::steady_clock::now();
    runFrameLoop(pacer, [this] { return loopFrame(); });
    code = exitCode_ < 0 ? 0 : exitCode_;
  }
  // The session's last state, hash included, to check a recording's replay against.
  if (options_.dumpAtExit) printExitDump(*game_, std::cout);
  if (std::string error; !finishRecording(error)) {
    std::cerr << "quietus: " << error << "\n";
    // A recording that cannot be saved turns success into 1 but does not hide an earlier failure:
    // code 0 becomes 1, code 3 stays 3.
    return code != 0 ? code : 1;
  }
  return code;
}

namespace {

// The window, its GL context and the renderer as the game opens them, each frame drawing
// an empty world (the clear) for --seconds of wall time: the part of the window's memory
// and CPU that is the driver's and not the game's (no content, sounds, fonts' labels or
// textures are loaded).
int runBareWindow(const AppOptions& options) {
  const eng::WindowConfig config = windowConfig(options);
  auto opened = eng::GlWindow::open(config);
  if (!opened) {
    std::cerr << "quietus: " << opened.error() << "\n";
    return 1;
  }
  std::unique_ptr<eng::GlWindow> window = std::move(opened).value();
  auto made = eng::GlRenderer::create();
  if (!made) {
    std::cerr << "quietus: " << made.error() << "\n";
    return 1;
  }
  std::unique_ptr<eng::GlRenderer> renderer = std::move(made).value();
  const eng::World empty;
  SDL_DisplayMode mode{};
  const int hz = SDL_GetWindowDisplayMode(window->sdl(), &mode) == 0 ? mode.refresh_rate : 0;
  FramePacer pacer(hz);
  FrameStats stats;
  // The seconds are a double and the clock counts whole ticks, so the conversion has to be spelled
  // out.
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                       std::chrono::duration<double>(options.demoSeconds));
  bool open = true;
  while (open && std::chrono::steady_clock::now() < end) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) open = false;
    }
    renderer->render(empty, window->drawableSize());
    window->swap();
    pacer.pace();
    if (options.stats) stats.frameEnded();
  }
  if (options.stats) stats.print(std::cerr, pacer.period());
  renderer.reset();  // its GL objects go while the context lives
  return 0;
}

}  // namespace

// The script is read before the display is tried, so a bad script file gives the same error code
// with or without a screen.
int runWindowed(const AppOptions& options) {
  std::vector<ScriptLine> script;
  if (!options.scriptFile.empty()) {
    if (int code = readScriptFile(options.scriptFile, script, std::cerr); code != 0) return code;
  }
  // Without a display the order of the tests decides. A bare window or a screenshot has no
  // headless form and fails with 1, while a script, the bot and plain play each have one. The
  // script is tested before the screenshot, so with both given the script still runs.
  if (eng::Status display = eng::GlWindow::displayAvailable(); !display) {
    const std::string& why = display.error();
    if (options.bareWindow) {
      std::cerr << "quietus: cannot open a window: " << why << "\n";
      return 1;
    }
    if (!options.scriptFile.empty()) {
      std::cerr << "quietus: " << why
                << ": the script runs headless instead (use xvfb-run for a window)\n";
      return runScriptFile(options, std::cout, std::cerr);
    }
    if (!options.screenshotFile.empty()) {
      std::cerr << "quietus: cannot open a window: " << why
                << " (is an X display available? for a virtual one install xvfb)\n";
      return 1;
    }
    if (options.autoplay) {
      std::cerr << "quietus: " << why
                << ": the bot plays headless instead (use xvfb-run for a window)\n";
      return runAutoplay(options, std::cout, std::cerr);
    }
    std::cerr << "quietus: " << why
              << ": running the headless demo instead (use xvfb-run for a window)\n";
    return runHeadlessDemo(options, std::cout, std::cerr);
  }
  if (options.bareWindow) return runBareWindow(options);
  std::string error;
  std::unique_ptr<WindowApp> app = WindowApp::open(options, error, std::move(script));
  if (!app) {
    std::cerr << "quietus: " << error << "\n";
    return 1;
  }
  return app->run();
}
