#pragma once
// GameInitData: switches the game's log output on and writes the start-up line, once,
// then removes its own object. Asked for by GameManager through its scene singleton.
#include "game/services/game_instant.h"

class GameInitData : public GameInstant<GameInitData> {
 public:
  // Sets Tool::isOutputLog(), logs "游戏数据初始化完成" and destroys its own object.
  void init();
};
