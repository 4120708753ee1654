#include "app/input_recorder.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/game_app.h"
#include "engine/core/object.h"
#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "engine/input/virtual_joystick.h"
#include "engine/store/pref_store.h"
#include "engine/ui/clickable.h"
#include "game/services/object_names.h"

namespace {

// The script's `wait` takes at most a day; longer pauses are written as several.
constexpr int kMaxWaitFrames = 24 * 3600 * 60;

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::open(const AppOptions& options, std::string& error) {
  auto r = std::make_unique<InputRecorder>();
  r->path_ = options.recordFile;
  eng::Status opened;
  // "cannot write FILE: why" from the file, said as the recording's.
  auto failed = [&] {
    const std::string& why = opened.error();
    constexpr std::string_view kPrefix = "cannot write ";
    error = std::string_view(why).starts_with(kPrefix)
                ? "cannot write the recording " + why.substr(kPrefix.size())
                : why;
    return nullptr;
  };
  opened = r->out_.create(options.recordFile, InputRecorder::kSignature);
  if (!opened) return failed();
  const std::string header =
      std::string(InputRecorder::kSignature) + "; replay with: quietus --headless --seed " +
      std::to_string(options.seed) + (options.skipBoot ? " --skip-boot" : "") +
      (options.channel.empty() ? "" : " --channel " + options.channel) +
      " --data-dir EMPTY_DIR --script FILE\n";
  std::fputs(header.c_str(), r->out_.file());
  // In place at once: a session that is killed still leaves its lines under the name.
  if (std::fflush(r->out_.file()) != 0) {
    opened = eng::Status::Fail("cannot write \"" + eng::validUtf8(options.recordFile) + "\"");
    return failed();
  }
  opened = r->out_.publish();
  if (!opened) return failed();
  return r;
}

void InputRecorder::write(const nlohmann::json& line) {
  std::FILE* f = out_.file();
  if (!f) return;
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) writeFailed_ = true;
  if (std::fflush(f) != 0) writeFailed_ = true;
}

void InputRecorder::waitUntil(int frame) {
  while (replayed_ < frame) {
    const int n = std::min(frame - replayed_, kMaxWaitFrames);
    // n/60 read back and rounded to frames gives n again.
    write({{"wait", static_cast<double>(n) / 60.0}});
    replayed_ += n;
  }
}

void InputRecorder::startingPrefs(const eng::PrefStore& prefs) {
  nlohmann::json values = nlohmann::json::object();
  for (const std::string& key : prefs.keys()) {
    constexpr std::string_view kNotString{"\0int", 4};
    const std::string s = prefs.getString(key, kNotString);
    if (s == kNotString)
      values[key] = prefs.getInt(key, 0);
    else
      values[key] = s;
  }
  if (!values.empty()) write({{"pref", values}});
}

void InputRecorder::beforeStep(eng::World& world) {
  noteStick(world);
  ++frame_;
}

void InputRecorder::noteStick(eng::World& world) {
  eng::Object* o = world.findObject(object_names::kOperating);
  eng::VirtualJoystick* stick = o ? o->get<eng::VirtualJoystick>() : nullptr;
  if (!stick) {
    // Gone with its scene: it comes back released.
    stickKnown_ = false;
  } else {
    const bool pressed = stick->pressed();
    const float x = stick->horizontal(), y = stick->vertical();
    const bool changed =
        stickKnown_ ? pressed != pressed_ || (pressed && (x != x_ || y != y_)) : pressed;
    if (changed) {
      waitUntil(frame_);
      // A float widened to double prints in full and reads back to the same float.
      if (pressed)
        write({{"stick", {static_cast<double>(x), static_cast<double>(y)}}});
      else
        write({{"release", true}});
    }
    stickKnown_ = true;
    pressed_ = pressed;
    x_ = x;
    y_ = y;
  }
}

void InputRecorder::clicked(eng::World& world, const eng::Object& control) {
  noteStick(world);
  waitUntil(frame_);
  // The replay looks a name up as the first active control of that name.
  const bool nameFinds = eng::findClickable(world, control.name()).valueOr(nullptr) == &control;
  write({{"click", nameFinds ? control.name() : control.path()}});
}

void InputRecorder::backKeyReleased(eng::World& world) {
  noteStick(world);
  // The key's line steps one frame with the key down; the release acts in the next.
  waitUntil(std::max(frame_ - 1, replayed_));
  write({{"key", "back"}});
  replayed_ += 1;
}

void InputRecorder::backKeyPressedForOneStep(eng::World& world) {
  noteStick(world);
  waitUntil(frame_);
  write({{"key", "back"}});
  replayed_ += 1;
}

void InputRecorder::setUp(const nlohmann::json& line) {
  waitUntil(frame_);
  write(line);
}

bool InputRecorder::finish(std::string& error) {
  if (!finished_) {
    waitUntil(frame_);
    finished_ = true;
    if (!out_.close()) writeFailed_ = true;
  }
  if (writeFailed_) {
    error = "could not write the whole recording \"" + eng::validUtf8(path_) + "\"";
    return false;
  }
  return true;
}
