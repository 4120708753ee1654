#include "app/script_runner.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/call_registry.h"
#include "app/game_app.h"
#include "app/state_dump.h"
#include "app/walk_to.h"
#include "engine/audio/audio_backend.h"
#include "engine/host/host_system.h"
#include "engine/host/simulated_host.h"
#include "engine/input/input.h"
#include "engine/input/virtual_joystick.h"
#include "engine/store/pref_store.h"
#include "engine/ui/clickable.h"
#include "engine/ui/toggle.h"

namespace {

constexpr float kDefaultUntilTimeout = 10.0f;
constexpr float kDefaultWalkTimeout = 30.0f;
constexpr float kDefaultWalkRadius = 0.7f;
constexpr float kMaxSeconds = 24.0f * 3600.0f;

// Command name → checker of its argument; an empty string means sound.
std::string checkCommand(const nlohmann::json& c) {
  if (!c.is_object() || c.empty()) return "a script line must be a JSON object with one command";
  const std::string name = c.begin().key();
  const nlohmann::json& v = c.begin().value();
  auto seconds = [&](const nlohmann::json& s, const char* what) -> std::string {
    if (!s.is_number() || s.get<double>() < 0 || s.get<double>() > kMaxSeconds)
      return std::string(what) + " must be a number of seconds from 0 to 86400";
    return "";
  };
  if (name == "wait") {
    if (c.size() != 1) return "\"wait\" takes no other keys";
    return seconds(v, "\"wait\"");
  }
  if (name == "until" || c.contains("until")) {
    const nlohmann::json& cond = c.at("until");
    if (!cond.is_object() || cond.empty()) return "\"until\" needs a non-empty object of dump keys";
    for (const auto& [k, val] : c.items()) {
      if (k != "until" && k != "timeout") return "\"until\" does not know the key \"" + k + "\"";
    }
    if (c.contains("timeout")) return seconds(c.at("timeout"), "\"timeout\"");
    return "";
  }
  if (c.contains("walk_to")) {
    if (!c.at("walk_to").is_string() || c.at("walk_to").get<std::string>().empty())
      return "\"walk_to\" needs an object name";
    for (const auto& [k, val] : c.items()) {
      if (k != "walk_to" && k != "timeout" && k != "radius")
        return "\"walk_to\" does not know the key \"" + k + "\"";
    }
    if (c.contains("radius") && (!c.at("radius").is_number() || c.at("radius").get<double>() <= 0 ||
                                 c.at("radius").get<double>() > 50))
      return "\"radius\" must be a distance from 0 to 50 m";
    if (c.contains("timeout")) return seconds(c.at("timeout"), "\"timeout\"");
    return "";
  }
  if (c.size() != 1 && !c.contains("toggle"))
    return "one command per line (\"" + name + "\" has extra keys)";
  if (name == "click")
    return v.is_string() && !v.get<std::string>().empty() ? "" : "\"click\" needs a button name";
  if (name == "toggle" || c.contains("toggle")) {
    if (!c.at("toggle").is_string()) return "\"toggle\" needs a toggle name";
    if (!c.contains("on") || !c.at("on").is_boolean())
      return "\"toggle\" needs \"on\": true or false";
    if (c.size() != 2) return "\"toggle\" takes only \"on\"";
    return "";
  }
  if (name == "key") return v == "back" ? "" : "\"key\" knows only \"back\"";
  if (name == "pref") {
    if (!v.is_object() || v.empty()) return "\"pref\" needs an object of keys and values";
    for (const auto& [k, val] : v.items()) {
      if (!(val.is_number_integer() || val.is_boolean() || val.is_string()))
        return "\"pref\" value of \"" + k + "\" must be an integer, a boolean or a string";
      if (val.is_number_integer() &&
          (val.get<long long>() < INT32_MIN || val.get<long long>() > INT32_MAX))
        return "\"pref\" value of \"" + k + "\" is outside 32-bit integers";
    }
    return "";
  }
  if (name == "call") {
    if (!v.is_string()) return "\"call\" needs \"Class.operation\"";
    if (!isGameOperation(v.get<std::string>()))
      return "\"call\" does not know \"" + v.get<std::string>() + "\"";
    return "";
  }
  if (name == "dump") return v == true ? "" : "\"dump\" must be true";
  if (name == "stick") {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return "\"stick\" needs [x, y] (each -1 to 1; larger values are clamped)";
    return "";
  }
  if (name == "release") return v == true ? "" : "\"release\" must be true";
  if (name == "host") {
    if (!v.is_object() || v.empty())
      return "\"host\" needs an object with video_ready, video_result or channel";
    for (const auto& [k, val] : v.items()) {
      if (k == "video_ready") {
        if (!val.is_boolean()) return "\"host\" video_ready must be true or false";
      } else if (k == "video_result") {
        if (val != "1" && val != "0") return "\"host\" video_result must be \"1\" or \"0\"";
      } else if (k == "channel") {
        if (!val.is_string()) return "\"host\" channel must be a string";
      } else {
        return "\"host\" does not know the key \"" + k + "\"";
      }
    }
    return "";
  }
  return "unknown command \"" + name + "\"";
}

}  // namespace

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
    nlohmann::json c = nlohmann::json::parse(line, nullptr, false);
    if (c.is_discarded()) {
      r.error = "line " + std::to_string(number) + ": not valid JSON";
      return r;
    }
    if (std::string why = checkCommand(c); !why.empty()) {
      r.error = "line " + std::to_string(number) + ": " + why;
      return r;
    }
    r.lines.push_back({number, std::move(c)});
  }
  return r;
}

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
      for (const auto& have : state) found = found || conditionHolds(want, have);
      if (!found) return false;
    }
    return true;
  }
  if (condition.is_number() && state.is_number()) {
    return std::abs(condition.get<double>() - state.get<double>()) < 1e-6;
  }
  return condition == state;
}

void ScriptRunner::steps(int frames) {
  for (int i = 0; i < frames; ++i) app_.frame(GameApp::kHeadlessFrame);
}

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

std::size_t ScriptRunner::applyLeadingPrefs(const std::vector<ScriptLine>& lines) {
  std::size_t i = 0;
  while (i < lines.size() && lines[i].command.contains("pref"))
    applyPrefs(lines[i++].command.at("pref"));
  return i;
}

int ScriptRunner::fail(const ScriptLine& line, const std::string& why) {
  err_ << "script line " << line.number << ": " << why << "\n";
  out_ << dumpState(app_).dump() << "\n";
  return 3;
}

int ScriptRunner::execute(const ScriptLine& line) {
  const nlohmann::json& c = line.command;
  eng::World& world = app_.world();
  if (c.contains("until")) {
    const float timeout = c.value("timeout", kDefaultUntilTimeout);
    const int maxFrames = static_cast<int>(std::ceil(timeout / GameApp::kHeadlessFrame - 1e-6));
    for (int f = 0;; ++f) {
      if (conditionHolds(c.at("until"), dumpState(app_))) return 0;
      if (f >= maxFrames) break;
      steps(1);
    }
    return fail(line, "until " + c.at("until").dump() + " did not hold within " +
                          std::to_string(timeout) + " s");
  }
  if (c.contains("walk_to")) {
    const std::string target = c.at("walk_to");
    const WalkOutcome walk = walkTo(world, target, c.value("timeout", kDefaultWalkTimeout),
                                    c.value("radius", kDefaultWalkRadius), [this] { steps(1); });
    if (!walk.arrived) return fail(line, "walk_to " + walk.why);
    return 0;
  }
  const std::string name = c.begin().key();
  const nlohmann::json& v = c.begin().value();
  if (name == "stick" || name == "release") {
    eng::Object* o = world.findObject("Operating");
    eng::VirtualJoystick* joystick = o ? o->get<eng::VirtualJoystick>() : nullptr;
    if (!joystick) return fail(line, "there is no joystick \"Operating\" now");
    if (name == "release")
      joystick->release();
    else
      joystick->setAxes(v[0].get<float>(), v[1].get<float>(), eng::VirtualJoystick::Source::Script);
    return 0;
  }
  if (name == "wait") {
    steps(static_cast<int>(std::lround(v.get<double>() / GameApp::kHeadlessFrame)));
    return 0;
  }
  if (name == "click") {
    std::string why;
    eng::Object* target = eng::findClickable(world, v.get<std::string>(), &why);
    if (!target) return fail(line, "cannot click \"" + v.get<std::string>() + "\": " + why);
    if (!eng::clickIfClickable(*target, &why)) {
      return fail(line, "cannot click \"" + v.get<std::string>() + "\": " + why);
    }
    return 0;
  }
  if (name == "toggle" || c.contains("toggle")) {
    const std::string target = c.at("toggle");
    std::string why;
    eng::Object* o = eng::findClickable(world, target, &why);
    eng::Toggle* t = o ? o->get<eng::Toggle>() : nullptr;
    if (!t)
      return fail(line, "cannot toggle \"" + target + "\": " + (o ? "it is not a toggle" : why));
    if (t->isOn() != c.at("on").get<bool>() && !eng::clickIfClickable(*o, &why)) {
      return fail(line, "cannot toggle \"" + target + "\": " + why);
    }
    return 0;
  }
  if (name == "key") {
    auto& input = world.system<eng::Input>();
    input.setKey(eng::Key::Back, true);
    steps(1);
    input.setKey(eng::Key::Back, false);
    return 0;
  }
  if (name == "pref") {
    applyPrefs(v);
    return 0;
  }
  if (name == "call") {
    callGameOperation(v.get<std::string>());
    return 0;
  }
  if (name == "dump") {
    out_ << dumpState(app_).dump() << "\n";
    return 0;
  }
  if (name == "host") {
    auto* host = dynamic_cast<eng::SimulatedHost*>(world.system<eng::HostSystem>().host());
    if (!host) return fail(line, "no simulated host to configure");
    if (v.contains("video_ready")) host->setVideoReady(v.at("video_ready").get<bool>());
    if (v.contains("video_result")) host->setVideoResult(v.at("video_result").get<std::string>());
    if (v.contains("channel")) host->setChannel(v.at("channel").get<std::string>());
    return 0;
  }
  err_ << "script line " << line.number << ": unknown command \"" << name << "\"\n";
  return 2;
}

int ScriptRunner::run(const std::vector<ScriptLine>& lines, std::size_t first) {
  for (std::size_t i = first; i < lines.size(); ++i) {
    app_.activate();  // another game in the process may have run in between
    if (int code = execute(lines[i]); code != 0) return code;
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

int runScriptFile(const AppOptions& options, std::ostream& out, std::ostream& err) {
  std::ifstream file(options.scriptFile, std::ios::binary);
  if (!file) {
    err << "cannot read script \"" << options.scriptFile << "\"\n";
    return 1;
  }
  std::stringstream text;
  text << file.rdbuf();
  ScriptParse parsed = parseScript(text.str());
  if (!parsed.error.empty()) {
    err << options.scriptFile << ": " << parsed.error << "\n";
    return 2;
  }
  GameApp app;
  if (!app.openHeadless(options, err)) return 1;
  ScriptRunner runner(app, out, err);
  const std::size_t first = runner.applyLeadingPrefs(parsed.lines);
  app.start();
  return runner.run(parsed.lines, first);
}

int runHeadlessDemo(const AppOptions& options, std::ostream& out, std::ostream& err) {
  GameApp app;
  if (!app.openHeadless(options, err)) return 1;
  app.start();
  ScriptRunner runner(app, out, err);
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
  const int code = runner.run(parsed.lines);
  const int remaining = static_cast<int>(options.demoSeconds / GameApp::kHeadlessFrame);
  for (int i = 0; i < remaining && code == 0; ++i) app.frame(GameApp::kHeadlessFrame);
  if (code == 0) out << dumpState(app).dump() << "\n";
  return code;
}
