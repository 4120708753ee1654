#pragma once
// The transition wipe: a band that slides over the screen, hides the work a caller
// hands it (a stage switch), and slides away again.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "game/services/game_instant.h"

namespace eng {
class World;
}

class CutsceneControl : public GameInstant<CutsceneControl> {
 public:
  // Where the band's anchored position rests beside the screen and where it covers it.
  static constexpr glm::vec2 kRest{-1300.0f, 0.0f};
  static constexpr glm::vec2 kCover{-150.0f, 0.0f};
  static constexpr float kSlideSeconds = 1.5f;
  // The opening slide aims this share of the band's sweep beyond its rest, so that with
  // the slide's easing (out-quad) the band is out of the view after half the slide.
  static constexpr float kOpenPast = 1.0f / 3.0f;

  bool isClockwise = false;       // true spins the two decorations clockwise on screen
  eng::Ref<eng::Object> fei;      // decoration placed by the slide's direction
  std::vector<glm::vec2> vect;    // anchored positions of fei: [0] closing, [1] opening
  eng::Ref<eng::Object> feibiao;  // first spinning decoration
  eng::Ref<eng::Object> yinzi;    // second spinning decoration
  std::vector<std::string> back;  // band sprites: [0] closing, [1] opening

  // Clockwise true slides the band over the screen in 1.5 s and then runs `action`;
  // false runs `action` at once and slides the band away in 1.5 s. `action` may be empty.
  // A call made while an earlier slide still runs finishes that slide first (its
  // action included), so no stale slide fights the new one or runs its work late.
  void moveBand(bool Clockwise, std::function<void()> action);

  // "open", "closing", "closed" or "opening" (for dumps).
  const char* Phase() const;

  // Builds the band on its own canvas above the screens (content/ui/CutsceneCanvas.json),
  // resting off screen at kRest. Null, with the fault logged, when that file is refused.
  static CutsceneControl* Build(eng::World& world);

 protected:
  void onUpdate() override;

 private:
  void spin(eng::Object* decoration, float degrees);
  // The width each side of the portrait column adds in a wide window (0 in portrait):
  // the band there grows by both sides so that it covers the whole view.
  float sideWidth() const;
  eng::Tween slide_;
  float bandWidth_ = 1300.0f;                  // the band's width in the column, from its layout
  float bandUvWidth_ = 1.0f;                   // its texture's repeats across that width
  glm::vec2 feibiaoAt_{0.0f}, yinziAt_{0.0f};  // the spinning decorations' places in it
  bool closing_ = false;                       // direction of the last slide
};
