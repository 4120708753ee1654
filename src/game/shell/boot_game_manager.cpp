/*
 * Runs GameInitData's initialisation as soon as the manager is created.
 */
#include "game/shell/boot_game_manager.h"

#include "game/shell/boot_game_init_data.h"

void GameManager::onCreate() { GameInitData::Instant().init(); }
