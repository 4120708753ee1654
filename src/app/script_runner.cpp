/*
 * Reads a script, plays it against the game and turns the outcome into an exit code. The text is
 * parsed and checked in full before any line is played, so a mistake near the end is found at
 * once. During play, frames go through steps(), which either calls a stepper supplied from outside
 * or advances the game by a fixed headless frame, and which does nothing more once the run has
 * stopped or content was refused. A headless run keeps a strict order: open the game, store the
 * leading preferences, start recording, start the game, play, finish the recording.
 */
#include "app/script_runner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/game_app.h"
#include "app/input_recorder.h"
#include "app/script_commands.h"
#include "app/state_dump.h"
#include "engine/core/utf8.h"
#include "engine/store/pref_store.h"

namespace {

// Deepest nesting of brackets in `line`, outside strings; stops counting past `limit`, so
// a line of a million brackets costs one pass and no stack.
int nestingDepth(std::string_view line, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < line.size() && deepest <= limit; ++i) {
    const char ch = line[i];
    if (inString) {
      // A backslash hides the next character, so an escaped quote does not end the string and the
      // brackets after it are still skipped.
      if (ch == '\\')
        ++i;
      else if (ch == '"')
        inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '{' || ch == '[') {
      // For [{"a": "]"}] the depth reaches 2, since the bracket inside the string does not count.
      deepest = std::max(deepest, ++depth);
    } else if (ch == '}' || ch == ']') {
      // Unbalanced text can take the depth below zero; that does no harm, as the JSON parser
      // refuses such a line afterwards.
      --depth;
    }
  }
  return deepest;
}

// With --record: the recorder, told the saved values the game is about to start from.
bool startRecording(const AppOptions& options, GameApp& app, ScriptRunner& runner,
                    std::unique_ptr<InputRecorder>& recorder, std::ostream& err) {
  // No --record is a success that leaves `recorder` null, and the callers test for that before
  // finishing it.
  if (options.recordFile.empty()) return true;
  std::string error;
  recorder = InputRecorder::open(options, error);
  if (!recorder) {
    err << error << "\n";
    return false;
  }
  // Has to run after the leading preferences are stored and before the game starts, or the
  // recording would begin from other values than the game does.
  recorder->startingPrefs(app.prefs());
  // The runner only borrows the pointer. The caller's unique_ptr keeps ownership and has to live
  // until the run is over.
  runner.setRecorder(recorder.get());
  return true;
}

}  // namespace

std::string scriptEcho(std::string_view text) { return eng::shortenedUtf8(text, kMaxEchoBytes); }

// Stops at the first bad line. The lines read before it stay in the result, so the error has to be
// looked at first. Numbers count blank and comment lines too, to match what an editor shows.
ScriptParse parseScript(const std::string& text) {
  ScriptParse r;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const auto start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#' || line.compare(start, 2, "//") == 0)
      continue;
    auto refuse = [&](const std::string& why) {
      r.error = "line " + std::to_string(number) + ": " + why;
      return r;
    };
    // The JSON parser stops at a NUL as at the end of the text: refuse what it would skip.
    if (line.find('\0') != std::string::npos) return refuse("a NUL byte inside the line");
    // Tested before parsing. The same limit bounds the recursion of conditionHolds, which follows
    // the nesting of an "until" condition.
    if (nestingDepth(line, kMaxScriptNesting) > kMaxScriptNesting)
      return refuse("nested deeper than " + std::to_string(kMaxScriptNesting) + " levels");
    // With exceptions turned off, bad text comes back as a discarded value instead of a throw.
    nlohmann::json c = nlohmann::json::parse(line, nullptr, false);
    if (c.is_discarded()) return refuse("not valid JSON");
    if (std::string why = checkScriptLine(c); !why.empty()) return refuse(why);
    r.lines.push_back({number, std::move(c)});
  }
  return r;
}

// Matches a part, not the whole: {"screens": ["Menu"]} holds for a state with other keys and with
// "screens" at ["Hud", "Menu"]. An empty object holds for any object, and an empty array for any
// array.
bool conditionHolds(const nlohmann::json& condition, const nlohmann::json& state) {
  if (condition.is_object()) {
    if (!state.is_object()) return false;
    for (const auto& [k, v] : condition.items()) {
      auto it = state.find(k);
      if (it == state.end() || !conditionHolds(v, *it)) return false;
    }
    return true;
  }
  if (condition.is_array()) {
    if (!state.is_array()) return false;
    for (const auto& want : condition) {
      bool found = false;
      // Order and number are ignored: each wanted element needs some match, and one element of the
      // state may serve several, so ["a", "a"] holds for ["a"].
      for (const auto& have : state) found = found || conditionHolds(want, have);
      if (!found) return false;
    }
    return true;
  }
  if (condition.is_number() && state.is_number()) {
    // Numbers are compared as doubles with a small tolerance, so 1 matches 1.0 and a rounding
    // error does not keep a condition from holding.
    return std::abs(condition.get<double>() - state.get<double>()) < 1e-6;
  }
  return condition == state;
}

void ScriptRunner::steps(int frames) {
  for (int i = 0; i < frames && !stopped_ && !refused_; ++i) {
    if (stepper_) {
      // A stepper that returns false means the window has closed; no later call will step again.
      stopped_ = !stepper_();
    } else {
      // The recorder sees the world before the frame is played. When a stepper is set it is not
      // called from here.
      if (recorder_) recorder_->beforeStep(app_.world());
      app_.frame(GameApp::kHeadlessFrame);
      // Headless, a piece of content the game could not take ends the run: playing on
      // around it would pass a test or a bot on a game that is not whole.
      refused_ = !app_.contentRefusal().empty();
    }
  }
}

// Carries the rounding error to the next wait, so that many short waits do not drift. If two waits
// are each worth 10.4 frames, the first plays 10 and carries 0.4, and the second owes 10.8, plays
// 11 and carries -0.2.
void ScriptRunner::waitSeconds(double seconds) {
  const double owed = waitCarry_ + seconds / GameApp::kHeadlessFrame;
  const double frames = std::round(owed);
  waitCarry_ = owed - frames;
  steps(static_cast<int>(frames));
}

int ScriptRunner::refusedContent() {
  err_ << "quietus: content was refused; the run stops: "
       << eng::shortenedUtf8(app_.contentRefusal(), kMaxReasonBytes) << "\n";
  printState();
  return 1;
}

// Booleans are stored as the integers 1 and 0. Whatever is neither boolean nor integer is read as
// a string, so the values must have passed checkPrefValue.
void ScriptRunner::applyPrefs(const nlohmann::json& prefs) {
  for (const auto& [k, v] : prefs.items()) {
    if (v.is_boolean())
      app_.prefs().setInt(k, v.get<bool>() ? 1 : 0);
    else if (v.is_number_integer())
      app_.prefs().setInt(k, v.get<int>());
    else
      app_.prefs().setString(k, v.get<std::string>());
  }
}

// Stores the preferences that open the script, so the game can start from them, and returns where
// run() should begin. For pref, pref, wait, pref the result is 2, and the last one is applied
// during play.
std::size_t ScriptRunner::applyLeadingPrefs(const std::vector<ScriptLine>& lines) {
  std::size_t i = 0;
  while (i < lines.size() && lines[i].command.contains("pref"))
    applyPrefs(lines[i++].command.at("pref"));
  return i;
}

void ScriptRunner::printState() {
  out_ << dumpState(app_).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

// Code 3 means a sound line that did not work out in the game. A malformed line gives 2, and
// refused content or a closed window gives 1.
int ScriptRunner::fail(const ScriptLine& line, const std::string& why) {
  // The reason may quote what the game said about a name of any length.
  err_ << "script line " << line.number << ": " << eng::shortenedUtf8(why, kMaxReasonBytes) << "\n";
  printState();
  return 3;
}

int ScriptRunner::run(const std::vector<ScriptLine>& lines, std::size_t first) {
  if (!stepper_ && !app_.contentRefusal().empty()) return refusedContent();
  for (std::size_t i = first; i < lines.size(); ++i) {
    app_.activate();  // another game in the process may have run in between
    std::string why;
    const ScriptCommand* command = findScriptCommand(lines[i].command, why);
    if (!command) {  // parseScript refused such lines; a hand-made line says so
      err_ << "script line " << lines[i].number << ": " << why << "\n";
      return 2;
    }
    const int code = command->run(*this, lines[i]);
    // Refusal and closing are looked at before the command's own code, because a command cut short
    // may report something misleading. An "until" interrupted by refused content runs out of
    // frames and returns 3, yet the run ends with 1.
    if (refused_) return refusedContent();
    if (stopped_) {
      err_ << "script line " << lines[i].number << ": the window closed before the script ended\n";
      return 1;
    }
    if (code != 0) return code;
    // Leaving the game (the host's exit question confirmed) ends the run as it would
    // end the application: the lines after it are not run.
    if (app_.quitRequested()) {
      if (i + 1 < lines.size()) {
        err_ << "script line " << lines[i].number << ": the game was left; " << lines.size() - i - 1
             << " later line(s) not run\n";
      }
      return 0;
    }
  }
  return 0;
}

// Returns 1 when the file cannot be read and 2 when its text is not a sound script. `lines` is
// replaced only on success.
int readScriptFile(const std::string& path, std::vector<ScriptLine>& lines, std::ostream& err) {
  const std::string shownFile = eng::validUtf8(path);
  auto unreadable = [&](const std::string& why) {
    err << "cannot read script \"" << shownFile << "\"" << why << "\n";
    return 1;
  };
  // A folder opens as a stream that reads nothing, which would run as an empty script.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return unreadable(": it is a folder");
  std::ifstream file(path, std::ios::binary);
  if (!file) return unreadable("");
  std::stringstream text;
  text << file.rdbuf();
  // An empty file is not an error: it reads as empty text and gives a script with no lines.
  if (file.bad()) return unreadable(": a read error");
  ScriptParse parsed = parseScript(text.str());
  if (!parsed.error.empty()) {
    err << shownFile << ": " << parsed.error << "\n";
    return 2;
  }
  lines = std::move(parsed.lines);
  return 0;
}

const ScriptLine* firstScreenshotLine(const std::vector<ScriptLine>& lines) {
  for (const ScriptLine& l : lines) {
    if (l.command.contains("screenshot")) return &l;
  }
  return nullptr;
}

int runScriptFile(const AppOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<ScriptLine> lines;
  if (int code = readScriptFile(options.scriptFile, lines, err); code != 0) return code;
  // Found before the game is opened, so a script that cannot finish headless does not play its
  // first part.
  if (const ScriptLine* shot = firstScreenshotLine(lines)) {
    err << eng::validUtf8(options.scriptFile) << ": line " << shot->number
        << ": \"screenshot\" needs the window; run the script without --headless\n";
    return 2;
  }
  GameApp app;
  if (!app.openHeadless(options, err)) return 1;
  ScriptRunner runner(app, out, err);
  const std::size_t first = runner.applyLeadingPrefs(lines);
  std::unique_ptr<InputRecorder> recorder;
  if (!startRecording(options, app, runner, recorder, err)) return 1;
  app.start();
  const int code = runner.run(lines, first);
  if (options.dumpAtExit) printExitDump(app, out);
  // The recording is finished even when the script failed. Failing to write it turns a good run
  // into 1 but does not hide the script's own code.
  if (std::string error; recorder && !recorder->finish(error)) {
    err << error << "\n";
    return code != 0 ? code : 1;
  }
  return code;
}

int runHeadlessDemo(const AppOptions& options, std::ostream& out, std::ostream& err) {
  GameApp app;
  if (!app.openHeadless(options, err)) return 1;
  ScriptRunner runner(app, out, err);
  std::unique_ptr<InputRecorder> recorder;
  if (!startRecording(options, app, runner, recorder, err)) return 1;
  app.start();
  // A short tour of the screens a player reaches from the menu.
  const std::string tour =
      "{\"until\": {\"GStat\": \"OnMenu\", \"screens\": [\"Menu\"]}, \"timeout\": 10}\n"
      "{\"dump\": true}\n"
      "{\"click\": \"Btn_Weapon\"}\n{\"wait\": 1}\n{\"dump\": true}\n"
      "{\"click\": \"Btn_WeaponBack\"}\n{\"wait\": 1}\n"
      "{\"click\": \"Btn_Post\"}\n{\"wait\": 1}\n{\"dump\": true}\n"
      "{\"click\": \"Btn_PostBack\"}\n{\"wait\": 1}\n"
      "{\"click\": \"Btn_Start\"}\n{\"wait\": 1}\n{\"dump\": true}\n";
  ScriptParse parsed = parseScript(tour);
  int code = runner.run(parsed.lines);
  // These frames come on top of the tour, and a fraction of a frame is dropped.
  const int remaining = static_cast<int>(options.demoSeconds / GameApp::kHeadlessFrame);
  if (code == 0) runner.steps(remaining);
  // The steps above run outside run(), so a refusal during them has to be picked up here.
  if (code == 0 && runner.refused()) code = runner.refusedContent();
  // Printed only on success, because fail() and refusedContent() have already printed the state.
  if (code == 0) runner.printState();
  if (std::string error; recorder && !recorder->finish(error)) {
    err << error << "\n";
    return code != 0 ? code : 1;
  }
  return code;
}
