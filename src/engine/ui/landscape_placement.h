#pragma once
// LandscapePlacement: a second place for an element, taken while the screen is in
// landscape (UiSystem::landscape). A screen laid out for the tall column keeps its
// elements where they are in a portrait window; in a wide one each element that carries
// this component takes the parts of its placement given for landscape (in the wide
// canvas's units), and gets its own back when the window turns upright again. A part
// not given is left alone, so what code sets there holds in both; what code changed in
// a given part is kept for the orientation it was changed in. It turns when the screen
// does (a ScreenFollower): once per turn, never in the frames between.
#include <glm/vec2.hpp>

#include "engine/ui/screen_follower.h"

namespace eng {

class RectTransform;

struct Placement {
  // The parts of a RectTransform's placement this one sets.
  // kScale is the Transform's local scale (x, y): the element drawn smaller or larger.
  enum Part : unsigned { kAnchors = 1, kPivot = 2, kPosition = 4, kSize = 8, kScale = 16 };
  static constexpr unsigned kAll = kAnchors | kPivot | kPosition | kSize | kScale;
  unsigned parts = kAll;
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};
  glm::vec2 scale{1.0f};

  // The parts `parts` of `rt` as they stand.
  static Placement of(const RectTransform& rt, unsigned parts = kAll);
  void applyTo(RectTransform& rt) const;
};

class LandscapePlacement : public ScreenFollower {
 public:
  explicit LandscapePlacement(const Placement& wide) : other_(wide) {}

  // True while the landscape placement is the one on show.
  bool wide() const { return wide_; }

  std::string typeName() const override { return "LandscapePlacement"; }

 protected:
  void fitScreen() override;

 private:
  Placement other_;  // the orientation not on show: its parts as it left them
  bool wide_ = false;
};

}  // namespace eng
