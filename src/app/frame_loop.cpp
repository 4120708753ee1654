/*
 * Calls the frame until it returns false; that last one isn't paced.
 */
#include "app/frame_loop.h"

#include <utility>

void runFrameLoop(FramePacer& pacer, std::function<bool()> frame) {
  while (frame()) pacer.pace();
}
