#pragma once
// Whether play is held still by the pause panel. Pausing stops the game's clock (time
// scale 0), so physics, bolts, tweens and delays of play wait; the guards' kit and their
// attacks also ask Paused(), because a guard's attack answers a notification and not
// the clock. Screens, the pause panel itself and the host run on unscaled time.
class PlayPause {
 public:
  static bool Paused();
  // Both are idempotent; Resume() gives the clock back the scale it had before.
  static void Pause();
  static void Resume();

  // The class-wide member: the run state's part of this class.
  struct Shared {
    bool paused = false;
    float scaleBefore = 1.0f;
  };
};
