/*
 * Turns linear progress into eased progress and translates curves to and from their names.
 * applyEase settles both ends and NaN itself, so curve only sees t strictly between 0 and 1 and
 * its formulas need not be exact at the ends. The math runs in double and is narrowed to float
 * once, on return. Both name lookups scan the same table, so a curve reads back under the name it
 * is written with.
 */
#include "engine/tween/easing.h"

#include <array>
#include <cmath>
#include <utility>

namespace eng {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Four parabolas with the same steepness, each shifted to its own centre and raised. Because d * d
// equals n, the arcs meet at exactly 1: at t = 1 / d the first gives n / (d * d) = 1, and at t = 2
// / d the second gives 0.25 + 0.75 = 1. Changing one constant alone opens a jump between arcs.
double outBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1.0 / d) return n * t * t;
  if (t < 2.0 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

double curve(Ease ease, double t, double s) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0 - (1.0 - t) * (1.0 - t);
    case Ease::InOutQuad:
      // The two halves must meet at t = 0.5: the first gives 2 * 0.25 = 0.5, the second 1 - 1 / 2
      // = 0.5.
      return t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0 - std::pow(1.0 - t, 3.0);
    case Ease::InOutCubic:
      return t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 3.0) / 2.0;
    case Ease::InSine:
      return 1.0 - std::cos(t * kPi / 2.0);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0) / 2.0;
    case Ease::InExpo:
      return std::pow(2.0, 10.0 * t - 10.0);
    case Ease::OutExpo:
      return 1.0 - std::pow(2.0, -10.0 * t);
    case Ease::InOutExpo:
      return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0
                     : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
    case Ease::InBack:
      return (s + 1.0) * t * t * t - s * t * t;
    case Ease::OutBack: {
      const double u = t - 1.0;
      return 1.0 + (s + 1.0) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      const double c = s * 1.525;
      if (t < 0.5) return (std::pow(2.0 * t, 2.0) * ((c + 1.0) * 2.0 * t - c)) / 2.0;
      return (std::pow(2.0 * t - 2.0, 2.0) * ((c + 1.0) * (2.0 * t - 2.0) + c) + 2.0) / 2.0;
    }
    case Ease::InBounce:
      return 1.0 - outBounce(1.0 - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5 ? (1.0 - outBounce(1.0 - 2.0 * t)) / 2.0
                     : (1.0 + outBounce(2.0 * t - 1.0)) / 2.0;
  }
  // Reached only by a value outside the enumerators, which then plays as linear.
  return t;
}

// A new curve needs an enumerator, a case in curve and a row here. Keep the size equal to the
// number of rows: spare elements would be value-initialized to Linear with an empty name, and
// easeFromName would then accept an empty string.
constexpr std::array<std::pair<Ease, std::string_view>, 19> kNames{{
    {Ease::Linear, "Linear"},           {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},         {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},         {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},   {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},         {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
}};

}  // namespace

float applyEase(Ease ease, float t, float overshoot) {
  // The ends are pinned rather than computed: the textbook expo curves miss them by
  // 2^-10, and a tween must land on its end value, not next to it.
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  return static_cast<float>(curve(ease, t, overshoot));
}

std::string_view easeName(Ease ease) {
  for (const auto& [e, name] : kNames) {
    if (e == ease) return name;
  }
  return {};
}

bool easeFromName(std::string_view name, Ease& out) {
  for (const auto& [e, n] : kNames) {
    if (n == name) {
      out = e;
      return true;
    }
  }
  return false;
}

}  // namespace eng
