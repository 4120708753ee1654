#pragma once
// What the guards' alertness looks like on the game screen: a "?" over a guard in its
// Alert state, a "!" that pops over it for kExclaimSeconds when its chase begins, and,
// while a chasing guard stands off the screen, an arrow at the screen's edge pointing
// at it (its "!" stays upright however the arrow turns). Presentation only: it reads
// the guards (EnemyControl::AlertLevel) and never changes them. Marks are pooled, one
// per guard of the stage, and hidden outside play and while play is paused.
//
// "The screen" is where the stage is drawn: in a landscape window that is the whole
// window, wider than the screens' portrait column. The marks live on a layer that
// covers it (a WideCanvas above this object), so a guard beside the column is on the
// screen, with its mark over it, and an arrow stands at the window's edge.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class Text;
class WideCanvas;
}  // namespace eng
class EnemyControl;

class GuardAlerts : public eng::Component {
 public:
  static constexpr float kExclaimSeconds = 1.5f;
  static constexpr float kMarkHeight = 2.4f;  // metres above a guard's feet
  static constexpr float kEdgeInset = 70.0f;  // canvas units between an arrow and the edge
  static constexpr const char* kSuspectText = "?";
  static constexpr const char* kSpottedText = "!";
  static constexpr glm::vec4 kSuspectColor{1.0f, 0.78f, 0.15f, 1.0f};
  static constexpr glm::vec4 kSpottedColor{1.0f, 0.2f, 0.15f, 1.0f};

  eng::Ref<eng::Object> enemyCont;  // "Enemys"

  // What one guard shows now: its mark's text ("" for none) and whether its arrow shows.
  struct Shown {
    const char* mark = "";
    bool arrow = false;
  };
  static Shown ShownFor(const EnemyControl& guard, bool onScreen);

 protected:
  void onUpdate() override;
  // A pause that began later in the frame hides the marks before it is drawn.
  void onLateUpdate() override;

 private:
  struct Marks {
    eng::Ref<eng::Object> mark, arrow, badge;
    eng::Ref<eng::Text> label;
  };
  Marks& marksAt(std::size_t i);
  void hideFrom(std::size_t first);

  std::vector<Marks> pool_;
  eng::Ref<eng::Camera> camera_;
  eng::Ref<eng::WideCanvas> layer_;  // found once: the layer over the whole view
};
