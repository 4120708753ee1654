#pragma once
// The window's frame loop as the platform runs it.
//
// On the desktop runFrameLoop calls `frame` until it returns false, keeping to the
// display's rate with `pacer` after each frame, and then returns. In the browser
// (web/frame_loop_web.cpp) the page's animation frames call `frame`, paced by the
// browser, and runFrameLoop never returns: the page's script keeps the game alive,
// so `frame` must own or point at (never reference) what it reads, and whatever the
// caller would do after the loop is done by `frame` before it returns false.
#include <functional>

#include "app/frame_pacing.h"

void runFrameLoop(FramePacer& pacer, std::function<bool()> frame);
