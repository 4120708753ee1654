#pragma once
// Easing curves: map a tween's linear progress t in [0, 1] to eased progress.
//
// Every curve returns exactly 0 at t = 0 and exactly 1 at t = 1. Back curves leave
// [0, 1] in between (that is their point); bounce curves stay inside it.
#include <string_view>

namespace eng {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// How far back curves swing past their ends; 1.70158 gives a 10% overshoot.
inline constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress for linear progress `t`; t is clamped to [0, 1]. `overshoot` is used
// by the back curves only (0 turns them into plain cubics).
float applyEase(Ease ease, float t, float overshoot = kDefaultOvershoot);

// Name of a curve as written in data ("OutBack"); empty for an unknown value.
std::string_view easeName(Ease ease);
// Curve by its name; false (and `out` untouched) when the name is unknown.
bool easeFromName(std::string_view name, Ease& out);

}  // namespace eng
