#include "engine/core/portable_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace pm = eng::pmath;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
float fromBits(std::uint32_t b) { return std::bit_cast<float>(b); }

// Units in the last place of a double between `got` and the long double reference.
long double ulpsOff(double got, long double want) {
  const double w = static_cast<double>(want);
  const long double ulp =
      std::nextafter(std::fabs(w), kInf) - std::fabs(w);  // the double spacing at w
  return std::fabs(static_cast<long double>(got) - want) / ulp;
}

}  // namespace

// Float arguments where a C library's float function is one bit off the correctly
// rounded value (found against a 120-bit reference): ours gives the correct one, so a
// run no longer depends on which C library (or which of its variants) it is linked with.
TEST(PortableMath, FloatResultsAreTheCorrectlyRoundedOnes) {
  struct Case {
    const char* what;
    float got;
    std::uint32_t want;
  };
  const Case cases[] = {
      {"sinf(-0x1.6a0c4cp-1)", pm::sinf(-0x1.6a0c4cp-1f), 0xbf264f84},
      {"sinf(-0x1.218ff6p-1)", pm::sinf(-0x1.218ff6p-1f), 0xbf092f88},
      {"cosf(0x1.23c08cp+1)", pm::cosf(0x1.23c08cp+1f), 0xbf2694d6},
      {"cosf(0x1.c4cf84p+0)", pm::cosf(0x1.c4cf84p+0f), 0xbe496cc6},
      {"powf(0x1.7c1216p-1, 0x1.a35a1ep-5)", pm::powf(0x1.7c1216p-1f, 0x1.a35a1ep-5f), 0x3f7c1ff5},
      {"powf(0x1.724b0ap-1, 0x1.65ccfep-4)", pm::powf(0x1.724b0ap-1f, 0x1.65ccfep-4f), 0x3f78daff},
      {"atan2f(0x1.d6c86cp-1, -0x1.1152cep-1)", pm::atan2f(0x1.d6c86cp-1f, -0x1.1152cep-1f),
       0x4006321b},
      {"atan2f(-0x1.49b284p-3, 0x1.3abf08p-1)", pm::atan2f(-0x1.49b284p-3f, 0x1.3abf08p-1f),
       0xbe8322b0},
      {"acosf(-0x1.cd04dep-3)", pm::acosf(-0x1.cd04dep-3f), 0x3fe61feb},
      {"acosf(0x1.2173f4p-2)", pm::acosf(0x1.2173f4p-2f), 0x3fa4615b},
      {"tanf(-0x1.a307c4p-1)", pm::tanf(-0x1.a307c4p-1f), 0xbf88bec5},
      {"tanf(-0x1.4a6946p-1)", pm::tanf(-0x1.4a6946p-1f), 0xbf40bbfd},
      {"cbrtf(-27)", pm::cbrtf(-27.0f), bits(-3.0f)},
      {"hypotf(3, 4)", pm::hypotf(3.0f, 4.0f), bits(5.0f)},
      {"expf(0)", pm::expf(0.0f), bits(1.0f)},
      {"logf(1)", pm::logf(1.0f), bits(0.0f)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bits(c.got), c.want)
        << c.what << " gave " << c.got << ", wanted " << fromBits(c.want);
  }
}

// The values C's annex on IEEE arithmetic fixes: signed zeros, infinities, NaNs and the
// quadrants of atan2.
// The float sine and cosine take a shorter series and fall back to the full kernels
// when its value lies near a midpoint between floats. These arguments' values lie within
// 300 units of a double's last place of one (found by a search over floats; the whole of
// them is compared by bench/tools/float_math_check.cpp): every form must give the double
// function's value rounded once, in every quadrant and with either sign.
TEST(PortableMath, FloatSineAndCosineNearARoundingMidpointAreTheDoubleOnesRounded) {
  struct Case {
    float x;
    bool sine;           // the value near a midpoint is sin(x), else cos(x)
    std::uint32_t want;  // its float
  };
  const Case cases[] = {
      {0x1.ad543cp-7f, true, 0x3c56a88c},  {0x1.c848c8p-7f, false, 0x3f7ff9a5},
      {0x1.d36a82p-1f, true, 0x3f4a923a},  {0x1.0c4d4ap+0f, false, 0x3eff9eb8},
      {0x1.0d67a4p+0f, true, 0x3f5e5c55},  {0x1.544ce4p+0f, false, 0x3e74e5b3},
      {0x1.91791ap+0f, false, 0x3b269b39}, {0x1.45beeap+2f, true, 0xbf6dfc3d},
      {0x1.493aa6p+2f, false, 0x3ed64851},
  };
  for (const Case& c : cases) {
    for (const float sign : {1.0f, -1.0f}) {
      const float x = sign * c.x;
      const std::string what = std::to_string(x);
      const float s = pm::sinf(x), co = pm::cosf(x);
      float ps = 0, pc = 0;
      pm::sincosf(x, &ps, &pc);
      EXPECT_EQ(bits(s), bits(static_cast<float>(pm::sin(x)))) << "sinf " << what;
      EXPECT_EQ(bits(co), bits(static_cast<float>(pm::cos(x)))) << "cosf " << what;
      double ds = 0, dc = 0;
      pm::sincos(x, &ds, &dc);
      EXPECT_EQ(bits(ps), bits(static_cast<float>(ds))) << "sincosf " << what;
      EXPECT_EQ(bits(pc), bits(static_cast<float>(dc))) << "sincosf " << what;
      // Sine is odd, cosine even.
      const std::uint32_t want = c.sine && sign < 0 ? c.want ^ 0x80000000u : c.want;
      EXPECT_EQ(c.sine ? bits(s) : bits(co), want) << what;
    }
  }
}

TEST(PortableMath, SpecialValuesFollowIeeeRules) {
  struct Case {
    const char* what;
    double got;
    double want;
  };
  const double pi = 3.141592653589793;
  const Case cases[] = {
      {"sin(-0)", pm::sin(-0.0), -0.0},
      {"sin(inf)", pm::sin(kInf), kNaN},
      {"cos(-0)", pm::cos(-0.0), 1.0},
      {"cos(nan)", pm::cos(kNaN), kNaN},
      {"tan(-0)", pm::tan(-0.0), -0.0},
      {"atan(-inf)", pm::atan(-kInf), -pi / 2},
      {"atan(-0)", pm::atan(-0.0), -0.0},
      {"atan2(+0, -0)", pm::atan2(0.0, -0.0), pi},
      {"atan2(-0, -0)", pm::atan2(-0.0, -0.0), -pi},
      {"atan2(-0, +0)", pm::atan2(-0.0, 0.0), -0.0},
      {"atan2(1, -0)", pm::atan2(1.0, -0.0), pi / 2},
      {"atan2(-1, -inf)", pm::atan2(-1.0, -kInf), -pi},
      {"atan2(inf, -inf)", pm::atan2(kInf, -kInf), 3 * pi / 4},
      {"atan2(-inf, inf)", pm::atan2(-kInf, kInf), -pi / 4},
      {"atan2(-1, -1)", pm::atan2(-1.0, -1.0), -3 * pi / 4},
      {"asin(-1)", pm::asin(-1.0), -pi / 2},
      {"asin(1.5)", pm::asin(1.5), kNaN},
      {"acos(-1)", pm::acos(-1.0), pi},
      {"acos(1)", pm::acos(1.0), 0.0},
      {"exp(-inf)", pm::exp(-kInf), 0.0},
      {"exp(1000)", pm::exp(1000.0), kInf},
      {"exp(-1000)", pm::exp(-1000.0), 0.0},
      {"exp(-740) is subnormal", pm::exp(-740.0) > 0.0 ? 1.0 : 0.0, 1.0},
      {"log(0)", pm::log(0.0), -kInf},
      {"log(-1)", pm::log(-1.0), kNaN},
      {"log(inf)", pm::log(kInf), kInf},
      {"log(smallest subnormal)", pm::log(4.9406564584124654e-324), -744.4400719213812},
      {"pow(nan, 0)", pm::pow(kNaN, 0.0), 1.0},
      {"pow(1, nan)", pm::pow(1.0, kNaN), 1.0},
      {"pow(-1, inf)", pm::pow(-1.0, kInf), 1.0},
      {"pow(0.5, -inf)", pm::pow(0.5, -kInf), kInf},
      {"pow(2, -inf)", pm::pow(2.0, -kInf), 0.0},
      {"pow(-0, -3)", pm::pow(-0.0, -3.0), -kInf},
      {"pow(-0, -2)", pm::pow(-0.0, -2.0), kInf},
      {"pow(-0, 3)", pm::pow(-0.0, 3.0), -0.0},
      {"pow(-inf, 3)", pm::pow(-kInf, 3.0), -kInf},
      {"pow(-inf, -3)", pm::pow(-kInf, -3.0), -0.0},
      {"pow(-2, 3)", pm::pow(-2.0, 3.0), -8.0},
      {"pow(-2, 0.5)", pm::pow(-2.0, 0.5), kNaN},
      {"pow(2, 10)", pm::pow(2.0, 10.0), 1024.0},
      {"pow(4, 0.5)", pm::pow(4.0, 0.5), 2.0},
      {"pow(1.5, 2)", pm::pow(1.5, 2.0), 2.25},
      {"pow(2, -3)", pm::pow(2.0, -3.0), 0.125},
      {"pow(10, 22)", pm::pow(10.0, 22.0), 1e22},
      {"cbrt(-0)", pm::cbrt(-0.0), -0.0},
      {"cbrt(-inf)", pm::cbrt(-kInf), -kInf},
      {"cbrt(1e-310)", pm::cbrt(1e-310) > 4.6e-104 && pm::cbrt(1e-310) < 4.7e-104 ? 1.0 : 0.0, 1.0},
      {"hypotf(inf, nan)",
       pm::hypotf(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()),
       kInf},
      {"hypotf(3e38, 3e38) overflows to inf", pm::hypotf(3e38f, 3e38f), kInf},
      {"hypotf(1e-45, 0)", pm::hypotf(1e-45f, 0.0f), 1e-45f},
  };
  for (const Case& c : cases) {
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(c.got)) << c.what << " gave " << c.got;
    } else {
      EXPECT_EQ(c.got, c.want) << c.what;
      EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what << ": the sign of zero";
    }
  }
}

// Across the ranges the game uses and past them, against the C library's long double
// functions as the reference: doubles within two and a half units in the last place (pow
// within its own bound), and float results no further than half a float's last bit plus
// a hair from the exact value, which is the correctly rounded one.
TEST(PortableMath, StaysCloseToTheExactValueEverywhere) {
  struct Case {
    const char* name;
    double (*ours)(double);
    float (*oursF)(float);
    long double (*exact)(long double);
    double lo, hi;
  };
  const Case cases[] = {
      {"sin", pm::sin, pm::sinf, sinl, -50.0, 50.0},
      {"sin, large", pm::sin, pm::sinf, sinl, -1e8, 1e8},
      {"cos", pm::cos, pm::cosf, cosl, -50.0, 50.0},
      {"tan", pm::tan, pm::tanf, tanl, -1.5, 1.5},
      {"atan", pm::atan, pm::atanf, atanl, -4.0, 4.0},
      {"atan, large", pm::atan, pm::atanf, atanl, -1e6, 1e6},
      {"asin", pm::asin, pm::asinf, asinl, -1.0, 1.0},
      {"acos", pm::acos, pm::acosf, acosl, -1.0, 1.0},
      {"exp", pm::exp, pm::expf, expl, -80.0, 80.0},
      {"log", pm::log, pm::logf, logl, 1e-6, 1e6},
      {"cbrt", pm::cbrt, pm::cbrtf, cbrtl, -1e6, 1e6},
  };
  std::mt19937_64 rng(7);
  for (const Case& c : cases) {
    std::uniform_real_distribution<double> arg(c.lo, c.hi);
    long double worst = 0.0L;
    int floatMisses = 0;
    for (int i = 0; i < 20000; ++i) {
      const double x = arg(rng);
      worst = std::max(worst, ulpsOff(c.ours(x), c.exact(x)));
      const float xf = static_cast<float>(x);
      const long double want = c.exact(xf);
      const float wantF = static_cast<float>(want);
      const long double floatUlp = std::nextafter(std::fabs(wantF), INFINITY) - std::fabs(wantF);
      if (std::fabs(c.oursF(xf) - want) > (0.5L + 1e-6L) * floatUlp) ++floatMisses;
    }
    EXPECT_LT(worst, 2.5L) << c.name << ": worst " << static_cast<double>(worst) << " ulp";
    EXPECT_EQ(floatMisses, 0) << c.name;
  }

  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> base(0.0, 4.0);
  std::uniform_real_distribution<double> power(-12.0, 12.0);
  long double worstAtan2 = 0.0L;
  long double worstPowExcess = -1e9L;
  int floatMisses = 0;
  for (int i = 0; i < 20000; ++i) {
    const double y = unit(rng);
    const double x = unit(rng);
    worstAtan2 = std::max(worstAtan2, ulpsOff(pm::atan2(y, x), atan2l(y, x)));
    const double b = base(rng);
    const double p = power(rng);
    // pow's error grows with |p ln b|: it is exp of a product rounded once.
    const long double allowed = 2.0L + 2.0L * std::fabs(p * logl(b));
    worstPowExcess = std::max(worstPowExcess, ulpsOff(pm::pow(b, p), powl(b, p)) - allowed);
    const float yf = static_cast<float>(y);
    const float xf = static_cast<float>(x);
    const long double want = atan2l(yf, xf);
    const float wantF = static_cast<float>(want);
    const long double floatUlp = std::nextafter(std::fabs(wantF), INFINITY) - std::fabs(wantF);
    if (std::fabs(pm::atan2f(yf, xf) - want) > (0.5L + 1e-6L) * floatUlp) ++floatMisses;
  }
  EXPECT_LT(worstAtan2, 2.5L);
  EXPECT_LE(worstPowExcess, 0.0L);
  EXPECT_EQ(floatMisses, 0) << "atan2f";
}

// The C library's names in this program are ours: <cmath>, glm and every library
// linked in reach these definitions, not the C library's.
TEST(PortableMath, TheCLibraryNamesAreOurs) {
  // Called through pointers so that no compiler folds the calls at build time.
  volatile float x = -0x1.6a0c4cp-1f;
  float (*const sinfOf)(float) = ::sinf;
  float (*const atan2fOf)(float, float) = ::atan2f;
  double (*const powOf)(double, double) = ::pow;
  EXPECT_EQ(bits(sinfOf(x)), bits(pm::sinf(x)));
  EXPECT_EQ(bits(atan2fOf(x, 0.5f)), bits(pm::atan2f(x, 0.5f)));
  EXPECT_EQ(powOf(1.5, x), pm::pow(1.5, x));
  EXPECT_EQ(bits(std::sin(x)), bits(pm::sinf(x)));
}
