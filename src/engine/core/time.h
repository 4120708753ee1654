#pragma once
#include <cstdint>

namespace eng {

// Game time of a World. All simulation reads time from here, never from the wall clock.
struct Time {
  float deltaTime = 0.0f;          // seconds of this frame (scaled); the fixed step inside it
  float unscaledDeltaTime = 0.0f;  // seconds of this frame before the time scale
  float fixedDeltaTime = 0.02f;    // physics step, 50 Hz
  float maxDeltaTime = 0.1f;       // a frame never advances more than this (catch-up cap)
  float timeScale = 1.0f;          // 0 pauses game time
  double time = 0.0;               // scaled seconds since the world began
  double unscaledTime = 0.0;
  double fixedTime = 0.0;        // time of the last physics step
  std::uint64_t frameCount = 0;  // frames completed
  bool inFixedStep = false;
};

}  // namespace eng
