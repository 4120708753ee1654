#pragma once
// The desktop frontend: the game in an SDL2 window drawn by the GL renderer.
//
// Each frame: window events become engine input (close -> quit; Escape -> the back
// key; mouse and the first finger -> canvas pointer, routed to the UI first and, when
// no control takes a press, to the virtual joystick; WASD/arrows -> the joystick's
// axes), then the game steps by the wall-clock frame time (capped), then the
// renderer draws. While the window has lost focus the game does not step and the
// audio is muted. F12 saves a timestamped PNG in the current folder; with
// --screenshot FILE the frame after --after seconds of game time is saved and the
// run ends.
//
// With --script the script plays in the window on the game's clock: each of its frames
// is one 1/60 s step, drawn and shown, paced to real time, whatever the focus; the run
// ends with the script's exit code. With --record the game also steps by 1/60 s frames
// (paced to real time), so the recording counts its waits in the frames a headless
// replay steps.
#include <chrono>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "app/options.h"
#include "app/script_runner.h"
#include "engine/core/handle.h"
#include "engine/render/png_file.h"

union SDL_Event;

namespace eng {
class GlRenderer;
class GlWindow;
class UiEvents;
class VirtualJoystick;
}  // namespace eng

class AutoplayBot;
class FrameStats;
class InputRecorder;

class WindowApp {
 public:
  // Longest frame the game steps by, in seconds; a slower frame just runs slow.
  static constexpr float kMaxFrameSeconds = 0.1f;

  // Opens the window, the renderer, the audio output (the silent one when no device
  // opens) and the game. Null with `error` set to one line naming what is missing.
  // `script`: the lines of --script, already read and checked (their leading `pref`
  // lines are applied before the game starts).
  static std::unique_ptr<WindowApp> open(const AppOptions& options, std::string& error,
                                         std::vector<ScriptLine> script = {});
  WindowApp();
  ~WindowApp();
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Runs until the game quits or the screenshot is taken; returns the exit code.
  int run();

  // ---- the parts of one frame, for tests that drive the loop themselves
  // Takes every queued window event.
  void pumpEvents();
  // Steps the game by `dt` seconds (unless paused) and draws the frame; then takes
  // the screenshots that are due. Does not present it (see present()).
  void frame(float dt);
  void present();

  // With --record: writes the recording's last wait (run() and the destructor do);
  // false with `error` when the file could not be written.
  bool finishRecording(std::string& error);

  // Reads back the frame just drawn.
  bool capture(eng::RgbaImage& out);
  // Saves the frame just drawn as a PNG; false with `error` set when it cannot.
  bool saveScreenshot(const std::string& path, std::string& error);

  GameApp& game() { return *game_; }
  eng::GlWindow& window() { return *window_; }
  eng::GlRenderer& renderer() { return *renderer_; }
  // True while the window has lost focus: the game's clock stands still.
  bool paused() const { return paused_; }
  // The exit code once the run has ended itself (screenshot taken or failed); -1 before.
  int exitCode() const { return exitCode_; }
  // Game seconds stepped so far.
  double gameSeconds() const { return gameSeconds_; }
  // Window coordinates (pixels from the top-left, as SDL reports the pointer) to
  // canvas units of the game's screen.
  glm::vec2 windowToCanvas(glm::vec2 windowPos) const;
  // Canvas units to window coordinates (inverse of windowToCanvas).
  glm::vec2 canvasToWindow(glm::vec2 canvasPos) const;

 private:
  void handle(const SDL_Event& event);
  void pointerDown(glm::vec2 windowPos);
  void pointerMove(glm::vec2 windowPos);
  void pointerUp(glm::vec2 windowPos);
  void setFocus(bool focused);
  // The active joystick; the last one found is kept while it stays active, so a frame
  // does not search every object for it.
  eng::VirtualJoystick* joystick();
  glm::vec2 canvasReference() const;
  std::string timestampedName() const;
  // One frame of a script: events, a 1/60 s step, drawing, showing; false once closed.
  bool scriptFrame();
  // One frame of the interactive loop: events, a step by the wall-clock time since the
  // last one, drawing, showing; false (after the --stats report) once the run ended.
  bool loopFrame();
  // Waits out the rest of a 1/60 s frame begun at `start`.
  static void paceFrame(std::chrono::steady_clock::time_point start);

  AppOptions options_;
  std::unique_ptr<eng::GlWindow> window_;
  std::unique_ptr<eng::GlRenderer> renderer_;
  std::unique_ptr<GameApp> game_;
  std::unique_ptr<AutoplayBot> bot_;  // with --autoplay: the bot's hand on the stick
  std::unique_ptr<eng::UiEvents> ui_;
  std::unique_ptr<InputRecorder> recorder_;  // with --record
  std::unique_ptr<ScriptRunner> runner_;     // with --script
  std::unique_ptr<FrameStats> stats_;        // with --stats
  double statsPeriod_ = 0.0;
  std::chrono::steady_clock::time_point lastFrame_{};
  eng::Ref<eng::VirtualJoystick> joystick_;
  std::vector<ScriptLine> script_;
  std::size_t firstScriptLine_ = 0;
  bool paused_ = false;
  bool pointerToStick_ = false;    // the held pointer went to the joystick
  bool screenshotWanted_ = false;  // F12 since the last frame
  std::int64_t fingerId_ = -1;     // the finger that acts as the pointer
  double gameSeconds_ = 0.0;
  int exitCode_ = -1;  // set when the run should end
};

// The whole windowed run of `quietus`: errors go to stderr as one line. Without any
// display it says so in one line and runs the headless demo instead (unless a
// screenshot was asked for, which cannot be taken then: exit 1; a script then runs
// headless).
int runWindowed(const AppOptions& options);
