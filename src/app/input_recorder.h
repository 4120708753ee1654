#pragma once
// `--record FILE`: what the player does, written as script lines that replay headless
// to the same end (`quietus --headless --seed N --script FILE`).
//
// The file starts with comment lines (the seed and options to replay with) and a `pref`
// line holding the saved values the game started from. Then, in game order: the stick
// as it changes (`stick` with the axes, `release` once let go), every `click` (by name,
// or by path when another active control has the same name), every back `key`, and the
// `wait` between them in 1/60 s frames; a last `wait` brings the replay to the frame the
// session ended on. Each line is written when it happens, so a session that is killed
// still leaves the lines up to then. The file is made new under a temporary name and
// renamed into place: an existing file of that name is replaced only when it is an
// earlier recording, and a symbolic link or another name of some file is never written
// through.
//
// The game must step by 1/60 s frames while recording (the window does so with --record)
// or waits could not be counted in frames.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/options.h"
#include "engine/core/replacing_file.h"

namespace eng {
class Object;
class PrefStore;
class World;
}  // namespace eng

class InputRecorder {
 public:
  // A recording's first bytes: a file that starts otherwise was not made by --record and
  // is never overwritten by it.
  static constexpr std::string_view kSignature = "# quietus recording";

  // Opens `options.recordFile` for writing; null with `error` set when it cannot.
  static std::unique_ptr<InputRecorder> open(const AppOptions& options, std::string& error);

  // The saved values the game starts from, as the leading `pref` line (call before start).
  void startingPrefs(const eng::PrefStore& prefs);
  // Right before each game step: notes a change of the stick, then counts the frame.
  void beforeStep(eng::World& world);
  // A control the player clicked, before the next step.
  void clicked(eng::World& world, const eng::Object& control);
  // The back key went up before the next step; the game acts on it in that step. The
  // replayed key goes down a frame earlier, as the script's `key` needs.
  void backKeyReleased(eng::World& world);
  // The back key as the script's `key` plays it: down for the next step, then up.
  void backKeyPressedForOneStep(eng::World& world);
  // A line that sets up the run rather than playing it (`host`, `call`, `pref`), as is.
  void setUp(const nlohmann::json& line);
  // Writes the last wait; false with `error` when a line could not be written.
  bool finish(std::string& error);

  int frames() const { return frame_; }

 private:
  // Writes a change of the stick since the last look, at the current frame.
  void noteStick(eng::World& world);
  void waitUntil(int frame);
  void write(const nlohmann::json& line);

  std::string path_;
  eng::ReplacingFile out_;
  bool writeFailed_ = false;
  int frame_ = 0;     // frames the game has stepped
  int replayed_ = 0;  // frames the lines written so far step
  bool stickKnown_ = false;
  bool pressed_ = false;
  float x_ = 0.0f, y_ = 0.0f;
  bool finished_ = false;
};
