/*
 * Runs the start-up initialisation as soon as the component is created.
 */
#include "game/scenes/boot_game_manager.h"

#include "game/scenes/boot_game_init_data.h"

void GameManager::onCreate() { GameInitData::Instant().init(); }
