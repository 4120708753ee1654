/*
 * Holds the script language as a table in which each command pairs a check with an action.
 * Checking is done on the bare JSON, before any play: the line must name exactly one command,
 * carry only keys that command knows, and pass its own check. The actions rely on that and read
 * their values without testing types again. They act on the game through the ScriptRunner, which
 * owns the stepping of frames, and return 0 to go on or an exit code to end the run. Several of
 * them tell the recorder, when there is one, what they are about to do.
 */
#include "app/script_commands.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "app/call_registry.h"
#include "app/game_app.h"
#include "app/input_recorder.h"
#include "app/script_runner.h"
#include "app/state_dump.h"
#include "app/walk_to.h"
#include "engine/core/utf8.h"
#include "engine/host/host_system.h"
#include "engine/host/simulated_host.h"
#include "engine/input/input.h"
#include "engine/input/virtual_joystick.h"
#include "engine/ui/clickable.h"
#include "engine/ui/toggle.h"
#include "game/services/object_names.h"

namespace {

using nlohmann::json;

constexpr float kDefaultUntilTimeout = 10.0f;
constexpr float kDefaultWalkTimeout = 30.0f;
constexpr float kDefaultWalkRadius = 0.7f;
// The limit for durations accepted by the checks below. The same figure is written out in the
// message of seconds(), so the two have to change together.
constexpr double kMaxSeconds = 24.0 * 3600.0;

// Names in messages come from the script and may be very long, so they pass through scriptEcho,
// which cuts them to a fixed number of bytes.
std::string inQuotes(std::string_view s) { return "\"" + scriptEcho(s) + "\""; }

// Returns the reason for refusing `s`, or an empty string. The type test has to come first:
// get<double>() throws on a value that is not a number. Both 0 and 86400 pass.
std::string seconds(const json& s, const char* what) {
  if (!s.is_number() || s.get<double>() < 0 || s.get<double>() > kMaxSeconds)
    return std::string(what) + " must be a number of seconds from 0 to 86400";
  return "";
}

// A line without "timeout" is sound; the action then uses its own default.
std::string checkTimeout(const json& line) {
  return line.contains("timeout") ? seconds(line.at("timeout"), "\"timeout\"") : "";
}

// A preference value the store can hold: an integer of 32 bits, a boolean or a string.
std::string checkPrefValue(const std::string& key, const json& val) {
  if (!(val.is_number_integer() || val.is_boolean() || val.is_string()))
    return "\"pref\" value of " + inQuotes(key) + " must be an integer, a boolean or a string";
  // Unsigned first: a value past INT64_MAX read as signed wraps into range.
  const bool outside = val.is_number_unsigned()
                           ? val.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                           : val.is_number_integer() && (val.get<std::int64_t>() < INT32_MIN ||
                                                         val.get<std::int64_t>() > INT32_MAX);
  // For example 2147483647 and -2147483648 pass, while 2147483648 is refused here. applyPrefs
  // relies on this when it reads the value as an int.
  if (outside) return "\"pref\" value of " + inQuotes(key) + " is outside 32-bit integers";
  return "";
}

// Stick axes arrive as any JSON number; clamp before narrowing so 1e39 is 1, not inf.
float axis(const json& v) { return static_cast<float>(std::clamp(v.get<double>(), -1.0, 1.0)); }

// Looked up afresh for each command, because the object need not exist at every moment of the
// game. A null result covers both a missing object and one without the component; the callers turn
// it into a failed line.
eng::VirtualJoystick* joystick(ScriptRunner& r) {
  eng::Object* o = r.app().world().findObject(object_names::kOperating);
  return o ? o->get<eng::VirtualJoystick>() : nullptr;
}

// Returns 0 even if the wait was cut short: ScriptRunner::run looks at its own stopped and refused
// flags after each command.
int steps(ScriptRunner& r, double seconds) {
  r.waitSeconds(seconds);
  return 0;
}

// ---------------------------------------------------------------- the table

const ScriptCommand kCommands[] = {
    {"wait",
     {},
     [](const json& c) { return seconds(c.at("wait"), "\"wait\""); },
     [](ScriptRunner& r, const ScriptLine& l) { return steps(r, l.command.at("wait")); }},

    {"until",
     {"timeout"},
     [](const json& c) -> std::string {
       const json& cond = c.at("until");
       // An empty condition would hold on the first look, since conditionHolds finds nothing in it
       // to contradict, and the line would wait for nothing.
       if (!cond.is_object() || cond.empty())
         return "\"until\" needs a non-empty object of dump keys";
       return checkTimeout(c);
     },
     [](ScriptRunner& r, const ScriptLine& l) {
       const json& c = l.command;
       const float timeout = c.value("timeout", kDefaultUntilTimeout);
       // Rounds a partial frame up, but first takes off a little so that a rounding error does not
       // buy an extra one: a quotient of 600.0000001 gives 600 frames, not 601.
       const int maxFrames = static_cast<int>(std::ceil(timeout / GameApp::kHeadlessFrame - 1e-6));
       // The state is tested before the first step and again after the last. With maxFrames at 3
       // that is four tests and three steps, and a timeout of 0 tests once without moving the
       // game.
       for (int f = 0;; ++f) {
         if (conditionHolds(c.at("until"), dumpState(r.app()))) return 0;
         if (f >= maxFrames) break;
         r.steps(1);
       }
       // The replace handler matters because dump() would otherwise throw on a string that is not
       // valid UTF-8.
       return r.fail(
           l, "until " +
                  scriptEcho(c.at("until").dump(-1, ' ', false, json::error_handler_t::replace)) +
                  " did not hold within " + std::to_string(timeout) + " s");
     }},

    {"click",
     {},
     [](const json& c) -> std::string {
       const json& v = c.at("click");
       return v.is_string() && !v.get<std::string>().empty() ? "" : "\"click\" needs a button name";
     },
     [](ScriptRunner& r, const ScriptLine& l) {
       const std::string name = l.command.at("click");
       const eng::Result<eng::Object*> found = eng::findClickable(r.app().world(), name);
       if (!found) return r.fail(l, "cannot click " + inQuotes(name) + ": " + found.error());
       eng::Object& target = *found.value();
       // Asked separately from the click so that a refusal can be reported with its reason and
       // nothing is recorded for a click that did not happen.
       if (const eng::Status clickable = eng::isClickable(target); !clickable)
         return r.fail(l, "cannot click " + inQuotes(name) + ": " + clickable.error());
       // Told before the click, while the world and the target are still as the script found them;
       // the click itself may change both.
       if (InputRecorder* rec = r.recorder()) rec->clicked(r.app().world(), target);
       (void)eng::clickIfClickable(target);  // clickable: checked above
       // No frame is stepped here. What the click sets going over time needs a later "wait" or
       // "until" line to play out.
       return 0;
     }},

    {"toggle",
     {"on"},
     [](const json& c) -> std::string {
       if (!c.at("toggle").is_string()) return "\"toggle\" needs a toggle name";
       // "on" is listed among the command's other keys, which alone would make it optional; this
       // test is what makes it required.
       if (!c.contains("on") || !c.at("on").is_boolean())
         return "\"toggle\" needs \"on\": true or false";
       return "";
     },
     [](ScriptRunner& r, const ScriptLine& l) {
       const std::string name = l.command.at("toggle");
       const eng::Result<eng::Object*> found = eng::findClickable(r.app().world(), name);
       // Null for two reasons, a name that was not found or an object without a Toggle, and the
       // message below tells them apart.
       eng::Toggle* t = found ? found.value()->get<eng::Toggle>() : nullptr;
       if (!t)
         return r.fail(l, "cannot toggle " + inQuotes(name) + ": " +
                              (found ? std::string("it is not a toggle") : found.error()));
       // "on" states the wanted result, not a press. A toggle already in that state is neither
       // clicked nor recorded, and is not even required to be clickable.
       if (t->isOn() == l.command.at("on").get<bool>()) return 0;
       eng::Object& o = *found.value();
       if (const eng::Status clickable = eng::isClickable(o); !clickable)
         return r.fail(l, "cannot toggle " + inQuotes(name) + ": " + clickable.error());
       if (InputRecorder* rec = r.recorder()) rec->clicked(r.app().world(), o);
       (void)eng::clickIfClickable(o);  // clickable: checked above
       return 0;
     }},

    {"key",
     {},
     [](const json& c) -> std::string {
       // Comparing the JSON value directly needs no type test: a number or an object is simply
       // unequal to "back".
       return c.at("key") == "back" ? "" : "\"key\" knows only \"back\"";
     },
     [](ScriptRunner& r, const ScriptLine&) {
       if (InputRecorder* rec = r.recorder()) rec->backKeyPressedForOneStep(r.app().world());
       auto& input = r.app().world().system<eng::Input>();
       // The key has to be down before the step for that frame to see it, and up again afterwards,
       // or it would stay held through the lines that follow.
       input.setKey(eng::Key::Back, true);
       r.steps(1);
       input.setKey(eng::Key::Back, false);
       return 0;
     }},

    {"pref",
     {},
     [](const json& c) -> std::string {
       const json& v = c.at("pref");
       if (!v.is_object() || v.empty()) return "\"pref\" needs an object of keys and values";
       for (const auto& [k, val] : v.items()) {
         // The first bad value refuses the whole line. As this runs at parse time, a line is never
         // applied in part because of a bad value.
         if (std::string why = checkPrefValue(k, val); !why.empty()) return why;
       }
       return "";
     },
     [](ScriptRunner& r, const ScriptLine& l) {
       // In a headless script the leading "pref" lines do not come through here: applyLeadingPrefs
       // stores them before the game starts, and run() begins after them.
       if (InputRecorder* rec = r.recorder()) rec->setUp(l.command);
       r.applyPrefs(l.command.at("pref"));
       return 0;
     }},

    {"call",
     {},
     [](const json& c) -> std::string {
       const json& v = c.at("call");
       if (!v.is_string()) return "\"call\" needs \"Class.operation\"";
       // An unknown operation is caught while the script is read, so the action hands over only
       // names the registry knows.
       if (!isGameOperation(v.get<std::string>()))
         return "\"call\" does not know " + inQuotes(v.get<std::string>());
       return "";
     },
     [](ScriptRunner& r, const ScriptLine& l) {
       if (InputRecorder* rec = r.recorder()) rec->setUp(l.command);
       callGameOperation(l.command.at("call").get<std::string>());
       return 0;
     }},

    {"host",
     {},
     [](const json& c) -> std::string {
       const json& v = c.at("host");
       if (!v.is_object() || v.empty())
         return "\"host\" needs an object with video_ready, video_result or channel";
       for (const auto& [k, val] : v.items()) {
         if (k == "video_ready") {
           if (!val.is_boolean()) return "\"host\" video_ready must be true or false";
         } else if (k == "video_result") {
           // The result is a string, as the comparison shows: the JSON number 1 does not equal "1"
           // and is refused.
           if (val != "1" && val != "0") return "\"host\" video_result must be \"1\" or \"0\"";
         } else if (k == "channel") {
           if (!val.is_string()) return "\"host\" channel must be a string";
         } else {
           return "\"host\" does not know the key " + inQuotes(k);
         }
       }
       return "";
     },
     [](ScriptRunner& r, const ScriptLine& l) {
       const json& v = l.command.at("host");
       // The cast gives null for another kind of host as well as for no host; the line then fails
       // before anything is recorded.
       auto* host =
           dynamic_cast<eng::SimulatedHost*>(r.app().world().system<eng::HostSystem>().host());
       if (!host) return r.fail(l, "no simulated host to configure");
       if (InputRecorder* rec = r.recorder()) rec->setUp(l.command);
       // Each key is optional on its own, and the settings not named on the line keep their
       // values.
       if (v.contains("video_ready")) host->setVideoReady(v.at("video_ready").get<bool>());
       if (v.contains("video_result"))
         host->setVideoResult(v.at("video_result").get<std::string>());
       if (v.contains("channel")) host->setChannel(v.at("channel").get<std::string>());
       return 0;
     }},

    {"stick",
     {},
     [](const json& c) -> std::string {
       const json& v = c.at("stick");
       // The size has to be tested before the elements are read, since indexing a const JSON array
       // past its end is undefined.
       if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
         return "\"stick\" needs [x, y] (each -1 to 1; larger values are clamped)";
       return "";
     },
     [](ScriptRunner& r, const ScriptLine& l) {
       eng::VirtualJoystick* stick = joystick(r);
       if (!stick) return r.fail(l, "there is no joystick \"Operating\" now");
       const json& v = l.command.at("stick");
       // Only the axes are set; the frames that move the player come from the lines after this
       // one.
       stick->setAxes(axis(v[0]), axis(v[1]), eng::VirtualJoystick::Source::Script);
       return 0;
     }},

    {"release",
     {},
     [](const json& c) -> std::string {
       return c.at("release") == true ? "" : "\"release\" must be true";
     },
     [](ScriptRunner& r, const ScriptLine& l) {
       eng::VirtualJoystick* stick = joystick(r);
       if (!stick) return r.fail(l, "there is no joystick \"Operating\" now");
       stick->release();
       return 0;
     }},

    {"walk_to",
     {"timeout", "radius"},
     [](const json& c) -> std::string {
       if (!c.at("walk_to").is_string() || c.at("walk_to").get<std::string>().empty())
         return "\"walk_to\" needs an object name";
       // The lower bound is exclusive and the upper inclusive: 0 is refused and 50 accepted.
       if (c.contains("radius") &&
           (!c.at("radius").is_number() || c.at("radius").get<double>() <= 0 ||
            c.at("radius").get<double>() > 50))
         return "\"radius\" must be a distance from 0 to 50 m";
       return checkTimeout(c);
     },
     [](ScriptRunner& r, const ScriptLine& l) {
       const json& c = l.command;
       // walkTo gets its frames through the runner's steps() instead of driving the game itself,
       // so that recording, a window's own stepper and the stop on refused content work during a
       // walk too.
       const WalkOutcome walk = walkTo(r.app().world(), c.at("walk_to").get<std::string>(),
                                       c.value("timeout", kDefaultWalkTimeout),
                                       c.value("radius", kDefaultWalkRadius), [&r] { r.steps(1); });
       if (!walk.arrived) return r.fail(l, "walk_to " + scriptEcho(walk.why));
       return 0;
     }},

    {"screenshot",
     {},
     [](const json& c) -> std::string {
       const json& v = c.at("screenshot");
       if (!v.is_string() || v.get<std::string>().empty())
         return "\"screenshot\" needs a file name";
       return "";
     },
     [](ScriptRunner& r, const ScriptLine& l) {
       const std::string path = l.command.at("screenshot");
       // runScriptFile turns down scripts with this command before opening the game; this covers a
       // runner that was given no way to save a frame.
       if (!r.screenshotter()) return r.fail(l, "\"screenshot\" needs the window");
       std::string error;
       if (!r.screenshotter()(path, error)) return r.fail(l, "screenshot: " + error);
       return 0;
     }},

    {"dump",
     {},
     [](const json& c) -> std::string {
       return c.at("dump") == true ? "" : "\"dump\" must be true";
     },
     [](ScriptRunner& r, const ScriptLine&) {
       r.printState();
       return 0;
     }},
};

const ScriptCommand* byName(std::string_view name) {
  for (const ScriptCommand& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace

std::span<const ScriptCommand> scriptCommands() { return kCommands; }

// Expects an object with at least one key, because the message for an unknown command reads the
// first one. JSON objects iterate in key order, not in written order: {"wait": 1, "dump": true} is
// refused as "dump" and "wait". Keys that name no command are passed over here and judged by
// checkScriptLine.
const ScriptCommand* findScriptCommand(const json& line, std::string& why) {
  const ScriptCommand* found = nullptr;
  for (const auto& [key, value] : line.items()) {
    const ScriptCommand* c = byName(key);
    if (!c) continue;
    if (found) {
      why = "one command per line (" + inQuotes(found->name) + " and " + inQuotes(c->name) +
            " are two)";
      return nullptr;
    }
    found = c;
  }
  if (!found) why = "unknown command " + inQuotes(line.begin().key());
  return found;
}

// The order of the tests matters. Each step relies on the one before, and the command's own check
// comes last because it reads the command's key with at(), which throws if the key is absent.
std::string checkScriptLine(const json& line) {
  if (!line.is_object() || line.empty())
    return "a script line must be a JSON object with one command";
  std::string why;
  const ScriptCommand* command = findScriptCommand(line, why);
  if (!command) return why;
  for (const auto& [key, value] : line.items()) {
    if (key == command->name) continue;
    // Only the names of the extra keys are compared here; whether their values make sense is left
    // to the command's check.
    if (std::find(command->keys.begin(), command->keys.end(), key) != command->keys.end()) continue;
    if (command->keys.empty()) return inQuotes(command->name) + " takes no other keys";
    return inQuotes(command->name) + " does not know the key " + inQuotes(key);
  }
  return command->check(line);
}
