// The window's frame loop in the browser: the page's animation frames drive it.
#include <emscripten.h>

#include <memory>
#include <utility>

#include "app/frame_loop.h"

extern "C" void quietus_link_sdl_audio_helpers();  // web/quietus_lib.js

namespace {

void step(void* arg) {
  auto* frame = static_cast<std::function<bool()>*>(arg);
  if (!(*frame)()) emscripten_cancel_main_loop();
}

}  // namespace

void runFrameLoop(FramePacer& /*pacer: the browser paces*/, std::function<bool()> frame) {
  quietus_link_sdl_audio_helpers();
  // Lives as long as the page: the loop may call it after this function is gone.
  auto* owned = new std::function<bool()>(std::move(frame));
  // 0: at the display's rate (requestAnimationFrame); true: main() ends here, and its
  // stack with it, while the runtime and the game stay.
  emscripten_set_main_loop_arg(step, owned, 0, true);
}
