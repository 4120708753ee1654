#pragma once
// The autoplay bot: plays the game from the menu as a simple player would — start the
// stage, strike down the guards, take keys, work switches and doors, walk into the exit
// lift — and reports what happened.
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "app/options.h"

class GameApp;
namespace eng {
class World;
}

// The bot's hand: once a frame it looks at the game and moves the stick or presses a
// button. Works on any GameApp, headless or in the window.
class AutoplayBot {
 public:
  explicit AutoplayBot(GameApp& app) : app_(app) {}
  // Decides this frame's input; call before GameApp::frame.
  void act();
  // What the bot did so far: stages finished, guards struck down, deaths, state.
  nlohmann::json summary() const;
  // True when the player died: the bot stops at the failure screen.
  bool stuck() const { return stuck_; }

 private:
  void lottery(eng::World& world);
  GameApp& app_;
  int stagesFinished_ = 0;
  int deaths_ = 0;
  int guardsKilled_ = 0;
  std::set<std::pair<int, int>> visited_;  // (chapter, stage) pairs seen
  bool wasDead_ = false;
  bool stuck_ = false;
  double menuSince_ = -1;  // game time the current screen was first seen, -1 once left
  std::string goal_;
};

// `quietus --autoplay --headless`: the bot plays for --seconds of game time and the
// summary is printed as one JSON line.
int runAutoplay(const AppOptions& options, std::ostream& out, std::ostream& err);
