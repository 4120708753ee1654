/*
 * Stops the current world's clock and later restores its scale, keeping both flag and scale in the
 * run state.
 */
#include "game/services/play_pause.h"

#include "engine/core/world.h"
#include "game/services/run_state.h"

namespace {
PlayPause::Shared& shared() { return RunState::Current().part<PlayPause::Shared>(); }
}  // namespace

bool PlayPause::Paused() { return shared().paused; }

void PlayPause::Pause() {
  Shared& s = shared();
  // A second pause would save 0 as the scale to restore.
  if (s.paused) return;
  eng::Time& time = eng::World::current()->time();
  s.paused = true;
  s.scaleBefore = time.timeScale;
  time.timeScale = 0.0f;
}

void PlayPause::Resume() {
  Shared& s = shared();
  if (!s.paused) return;
  s.paused = false;
  eng::World::current()->time().timeScale = s.scaleBefore;
}
