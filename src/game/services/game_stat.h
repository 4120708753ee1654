#pragma once
// The screen state GStat: which screen the main scene shows. The screen manager
// (UImanager) switches it and names it UImanager::GameStat / UImanager::GStat(); it is
// kept here, apart from the manager, so that what only reads it (the ad facade's back
// key) depends on the state alone and not on the screens.
enum class GameStat : int {
  OnMenu = 0,
  OnLucky = 1,
  OnGame = 2,
  OnWeapon = 3,
  OnTask = 4,
  OnCompate = 5,
  OnFail = 6,
  OnPost = 7,
};

// The current game's screen state (the run state's; OnMenu in a fresh run). It keeps
// its value when the main scene is loaded again.
GameStat& CurrentGameStat();
