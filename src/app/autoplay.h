#pragma once
// The autoplay bot: plays the game from the menu as a simple player would — start the
// stage, strike down the guards, take keys, work switches and doors, walk into the exit
// lift — and reports what happened.
#include <cstdint>
#include <glm/glm.hpp>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"

class GameApp;
class PlayerControl;
namespace eng {
class PrefStore;
class VirtualJoystick;
class World;
}  // namespace eng

// The bot's hand: once a frame it looks at the game and moves the stick or presses a
// button. Works on any GameApp, headless or in the window.
class AutoplayBot {
 public:
  explicit AutoplayBot(GameApp& app) : app_(app) {}
  // Decides this frame's input; call before GameApp::frame.
  void act();
  // What the bot did so far: stages finished, guards struck down, deaths, state.
  nlohmann::json summary() const;
  // True once the bot has stopped: every stage finished (back on the menu after the last
  // chapter's chest and board), or the player died (it stays on the failure screen).
  bool stuck() const { return stuck_; }
  // "won", "died", or "timeout" while it still plays.
  const std::string& result() const { return result_; }

 private:
  // What a player sees of a guard's or the boss's cone: where it stands, which way it
  // looks, how far and how wide.
  struct Watcher {
    glm::vec3 position;
    glm::vec2 facing;
    float range;
    float halfAngle;  // degrees
  };
  std::vector<Watcher> watchers(eng::World& world) const;
  bool watched(eng::World& world, const std::vector<Watcher>& ws, const glm::vec3& p) const;
  void play(eng::World& world, PlayerControl& player, eng::VirtualJoystick& stick);
  void lottery(eng::World& world);
  GameApp& app_;
  int stagesFinished_ = 0;
  int deaths_ = 0;
  int guardsKilled_ = 0;
  std::pair<int, int> lastStage_{0, 0};  // (chapter, stage) the game was last on
  // The saved (chapter, stage) as last read, and the store's revision then.
  std::pair<int, int> stage_{0, 0};
  const eng::PrefStore* stageStore_ = nullptr;
  std::uint64_t stageRevision_ = 0;
  bool stageRead_ = false;
  int totalStages_ = -1;  // stages of every chapter, read at the first frame
  std::string result_ = "timeout";
  nlohmann::json bought_ = nlohmann::json::array();  // prizes paid for: prize, chapter
  double holdSince_ = -1;  // game time it began waiting for a cone to turn away, -1 when not
  bool wasDead_ = false;
  bool stuck_ = false;
  double menuSince_ = -1;  // game time the current screen was first seen, -1 once left
  std::string goal_;
};

// `quietus --autoplay --headless`: the bot plays until it has won, died or used up --seconds
// of game time, and the summary is printed as one JSON line.
int runAutoplay(const AppOptions& options, std::ostream& out, std::ostream& err);
