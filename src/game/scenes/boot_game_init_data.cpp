/*
 * Enables log output before writing the start-up line, then destroys its object.
 */
#include "game/scenes/boot_game_init_data.h"

#include "game/services/tool.h"

void GameInitData::init() {
  Tool::isOutputLog() = true;
  Tool::Log(&object(), "游戏数据初始化完成", Tool::LogType::Normal);
  world().destroy(object());
}
