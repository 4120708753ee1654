#pragma once
// The goal, said once: when play first begins on the first stage of the first chapter,
// a short hint over the view says what to do (take down every target, then walk into
// the exit lift) and fades by itself after kShowSeconds of play. Later stages keep only
// the drag hint. It hides while play is paused or left, and its time runs only in play.
// Presentation only: nothing of play reads it.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace eng {
class CanvasGroup;
}

class GoalHint : public eng::Component {
 public:
  static constexpr float kShowSeconds = 6.0f;  // seconds of play, fade included
  static constexpr float kFadeSeconds = 0.6f;

  // True while the hint shows (drawn, not yet faded out).
  bool Showing() const;
  // Builds the hint under `parent` (the game screen) with this component on it.
  static GoalHint& Build(eng::World& world, eng::Object& parent);

 protected:
  void onUpdate() override;

 private:
  eng::Ref<eng::Object> panel_;
  eng::Ref<eng::CanvasGroup> group_;
  bool said_ = false;   // the hint began; it never begins again in this main scene
  float shown_ = 0.0f;  // seconds of play it has shown
};
