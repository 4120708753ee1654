// What the page may ask the game in the canvas: its state as a script's dump would
// print it, so a driver (scripts/web-run) checks taps and drags by what they did.
#include <emscripten.h>

#include <string>

#include "app/live_game.h"
#include "app/state_dump.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* quietus_dump() {
  static std::string text;
  GameApp* game = liveGame();
  text = game ? dumpState(*game).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
              : std::string();
  return text.c_str();
}
