#pragma once
// The headless runner: plays a JSON-lines script against the game on the simulated
// clock (1/60 s frames). Exit codes: 0 done, 1 the run could not start or the game
// refused a piece of content it needed (a stage, a layout, a data asset, the chest's
// skeleton), 2 a malformed or unknown script line, 3 an expectation failed (until timed
// out, click refused).
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

class GameApp;
class InputRecorder;

struct ScriptLine {
  int number = 0;  // 1-based line in the file
  nlohmann::json command;
};

struct ScriptParse {
  std::vector<ScriptLine> lines;
  std::string error;  // "line N: reason" for the first bad line
};

// Parses and checks every line before anything runs; blank lines and lines starting
// with '#' or '//' are skipped.
ScriptParse parseScript(const std::string& text);

// Deepest nesting of objects and arrays a script line may hold: conditions match dumps,
// which nest a few levels, and deeper text would only exhaust the stack.
constexpr int kMaxScriptNesting = 32;

// Script text quoted in a message: valid UTF-8, cut after kMaxEchoBytes with "...".
constexpr std::size_t kMaxEchoBytes = 80;
std::string scriptEcho(std::string_view text);
// A failed expectation's reason is cut after this many bytes.
constexpr std::size_t kMaxReasonBytes = 400;

// True when `state` has every key of `condition` with an equal value; nested objects
// match recursively and an array in the condition matches when the state's array
// holds each of its elements.
bool conditionHolds(const nlohmann::json& condition, const nlohmann::json& state);

class ScriptRunner {
 public:
  ScriptRunner(GameApp& app, std::ostream& out, std::ostream& err)
      : app_(app), out_(out), err_(err) {}
  // Runs lines from `first` on; returns an exit code.
  int run(const std::vector<ScriptLine>& lines, std::size_t first = 0);
  // Applies the `pref` lines at the head of the script (before the game starts) and
  // returns the index of the first other line.
  std::size_t applyLeadingPrefs(const std::vector<ScriptLine>& lines);

  // What the commands (script_commands.h) play with.
  GameApp& app() { return app_; }
  void steps(int frames);
  // Advances `seconds` of game time in whole frames. What does not make a whole frame is
  // carried into the next wait, so N waits of S seconds advance N x S to within half a
  // frame however small S is.
  void waitSeconds(double seconds);
  // How the window steps one frame (events, game step, drawing); false once the window
  // has closed. Without it each step is one headless 1/60 s frame.
  void setStepper(std::function<bool()> stepper) { stepper_ = std::move(stepper); }
  // Saves the frame on show to a PNG; without it the screenshot command is refused.
  using Screenshotter = std::function<bool(const std::string& path, std::string& error)>;
  void setScreenshotter(Screenshotter s) { screenshotter_ = std::move(s); }
  const Screenshotter& screenshotter() const { return screenshotter_; }
  // With --record: the recorder that hears the script's player commands (and, headless,
  // counts its frames).
  void setRecorder(InputRecorder* recorder) { recorder_ = recorder; }
  InputRecorder* recorder() { return recorder_; }
  // True once the window closed under the script.
  bool stopped() const { return stopped_; }
  // True once a headless step found refused content; steps() then does nothing.
  bool refused() const { return refused_; }
  // Reports the first refusal and the last state; returns exit code 1.
  int refusedContent();
  void applyPrefs(const nlohmann::json& prefs);
  // Prints the state as one JSON line.
  void printState();
  // Reports a failed expectation of `line` and the last state; returns exit code 3.
  int fail(const ScriptLine& line, const std::string& why);

 private:
  GameApp& app_;
  std::ostream& out_;
  std::ostream& err_;
  std::function<bool()> stepper_;
  Screenshotter screenshotter_;
  InputRecorder* recorder_ = nullptr;
  bool stopped_ = false;
  double waitCarry_ = 0.0;  // frames owed (or advanced ahead) by earlier waits, |x| <= 0.5
  bool refused_ = false;
};

// Reads and checks a script file: 0 with `lines` filled, 1 when it cannot be read, 2 when
// a line is malformed (the reason goes to `err`).
int readScriptFile(const std::string& path, std::vector<ScriptLine>& lines, std::ostream& err);
// True when a line of `lines` saves a frame, which needs the window.
const ScriptLine* firstScreenshotLine(const std::vector<ScriptLine>& lines);

// The whole headless script run of `quietus --headless --script FILE`.
int runScriptFile(const AppOptions& options, std::ostream& out, std::ostream& err);
// The headless demo of `quietus --headless` without a script.
int runHeadlessDemo(const AppOptions& options, std::ostream& out, std::ostream& err);
