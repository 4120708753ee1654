#pragma once
// ContentSizeFitter: sizes its RectTransform to the Text on the same object, as the
// world's text measurer reports it, plus padding. Fits on activation, after every
// frame's updates (late), and whenever fit() is called.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace eng {

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::PreferredSize;
  FitMode verticalFit = FitMode::PreferredSize;
  glm::vec2 padding{0.0f};  // canvas units added to the measured size (both sides together)

  // Resizes now. Without a Text or a RectTransform on the object it does nothing.
  void fit();

 protected:
  void onEnable() override { fit(); }
  void onLateUpdate() override { fit(); }
};

}  // namespace eng
