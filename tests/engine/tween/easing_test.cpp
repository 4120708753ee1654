/*
 * Compares applyEase with a table of known points, then walks the Ease values to check what every
 * curve shares: exact ends, clamped progress and a name that converts back. The overshoot argument
 * of the back curve is tested separately. The walks cast integers from 0 up to InOutBounce, so
 * they rely on the enum being consecutive with that value last; a curve added after it would be
 * left out.
 */
#include "engine/tween/easing.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Expected values worked out by hand from the textbook curves; the off-centre points
// catch curves that are right at 0, 0.5 and 1 only by symmetry.
const EaseCase kCases[] = {
    {Ease::Linear, 0.0f, 0.0f},          {Ease::Linear, 0.5f, 0.5f},
    {Ease::Linear, 1.0f, 1.0f},          {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.5f, 0.5f},       {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InOutCubic, 0.5f, 0.5f},
    {Ease::InSine, 0.25f, 0.07612047f},  {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.25f, 0.38268343f}, {Ease::OutSine, 0.75f, 0.92387953f},
    {Ease::InOutSine, 0.0f, 0.0f},       {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InOutSine, 0.5f, 0.5f},       {Ease::InOutSine, 1.0f, 1.0f},
    {Ease::OutExpo, 0.0f, 0.0f},         {Ease::OutExpo, 0.25f, 0.82322330f},
    {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::OutExpo, 1.0f, 1.0f},
    {Ease::InExpo, 0.5f, 0.03125f},      {Ease::InOutExpo, 0.1f, 0.001953125f},
    {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InOutExpo, 0.5f, 0.5f},
    {Ease::InOutExpo, 0.75f, 0.984375f}, {Ease::OutBack, 0.0f, 0.0f},
    {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::OutBack, 1.0f, 1.0f},
    {Ease::InBack, 0.5f, -0.0876975f},   {Ease::InOutBack, 0.25f, -0.09968184f},
    {Ease::InOutBack, 0.5f, 0.5f},       {Ease::InOutBack, 1.0f, 1.0f},
    {Ease::OutBounce, 0.0f, 0.0f},       {Ease::OutBounce, 0.25f, 0.47265625f},
    {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::OutBounce, 0.9f, 0.988125f},
    {Ease::OutBounce, 1.0f, 1.0f},       {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::InOutBounce, 0.0f, 0.0f},     {Ease::InOutBounce, 0.25f, 0.1171875f},
    {Ease::InOutBounce, 0.5f, 0.5f},     {Ease::InOutBounce, 0.75f, 0.8828125f},
    {Ease::InOutBounce, 1.0f, 1.0f},
};

// The bounce rows build on each other: OutBounce at 0.5 is 7.5625 * (0.5 - 6/11)^2 + 0.75 =
// 0.765625, InBounce is 1 minus that, 0.234375, and InOutBounce at 0.25 is half of InBounce at
// 0.5, 0.1171875.
TEST(Easing, KnownValues) {
  for (const EaseCase& c : kCases) {
    EXPECT_NEAR(applyEase(c.ease, c.t), c.expected, 1e-6f) << easeName(c.ease) << " at t=" << c.t;
  }
}

TEST(Easing, EveryCurveLandsExactlyOnItsEnds) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const Ease e = static_cast<Ease>(i);
    // Exact equality on purpose. The bare formula 1 - 2^(-10t) of OutExpo gives about 0.99902 at t
    // = 1, so a curve like that needs its ends handled apart.
    EXPECT_EQ(applyEase(e, 0.0f), 0.0f) << easeName(e);
    EXPECT_EQ(applyEase(e, 1.0f), 1.0f) << easeName(e);
    // Outside [0, 1] the progress is clamped, never extrapolated.
    EXPECT_EQ(applyEase(e, -0.5f), 0.0f) << easeName(e);
    EXPECT_EQ(applyEase(e, 1.5f), 1.0f) << easeName(e);
  }
}

TEST(Easing, OutBackOvershootIsSettable) {
  // Overshoot 0 is a plain out-cubic; larger values swing further past the end.
  EXPECT_NEAR(applyEase(Ease::OutBack, 0.5f, 0.0f), 0.875f, 1e-6f);
  // With u = t - 1 = -0.5 and overshoot s the curve is 1 + (s + 1)u^3 + s*u^2. For s = 2.5 that is
  // 1 - 0.4375 + 0.625 = 1.1875.
  EXPECT_NEAR(applyEase(Ease::OutBack, 0.5f, 2.5f), 1.1875f, 1e-6f);
  // The default must overshoot less than 3. At t = 0.7 each unit of overshoot adds 0.09 - 0.027 =
  // 0.063.
  EXPECT_GT(applyEase(Ease::OutBack, 0.7f, 3.0f), applyEase(Ease::OutBack, 0.7f));
}

TEST(Easing, NamesRoundTrip) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const Ease e = static_cast<Ease>(i);
    // Starting from Linear, a lookup that returned true without storing its result would fail for
    // every other curve.
    Ease back = Ease::Linear;
    ASSERT_TRUE(easeFromName(easeName(e), back)) << i;
    EXPECT_EQ(back, e);
  }
  // A failed lookup must leave the output alone. Starting from a value other than Linear, the
  // enum's first, would reveal a reset to it.
  Ease untouched = Ease::OutBounce;
  EXPECT_FALSE(easeFromName("Wobble", untouched));
  EXPECT_EQ(untouched, Ease::OutBounce);
}

}  // namespace
}  // namespace eng
