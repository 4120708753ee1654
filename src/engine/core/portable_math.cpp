#include "engine/core/portable_math.h"

#include <cstdint>
#include <cstring>
#include <limits>

// Built with -ffp-contract=off (CMakeLists.txt): a fused multiply-add rounds once where
// two operations round twice, and whether a compiler fuses depends on its target.
//
// <cmath> stays out of this file: it declares the C library's names below, with
// exception specifications that differ between C libraries. The exact operations used
// here (floor, fabs, sqrt, fmod, frexp, ldexp and the classifications) come as the
// compilers' built-ins, which round as IEEE says on every machine.

namespace eng::pmath {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// pi/2 in four pieces; the first three have 23 significant bits, so k * piece is exact
// for |k| < 2^30 and the reduction below loses nothing to cancellation.
constexpr double kPio2P1 = 0x1.921fb4p+0;
constexpr double kPio2P2 = 0x1.4442d0p-24;
constexpr double kPio2P3 = 0x1.846988p-48;
constexpr double kPio2P4 = 0x1.8cc51701b839ap-72;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPio2Hi = 0x1.921fb54442d18p+0;
constexpr double kPio2Lo = 0x1.1a62633145c07p-54;
constexpr double kPiHi = 0x1.921fb54442d18p+1;
constexpr double kPiLo = 0x1.1a62633145c07p-53;
// ln 2 with 32 significant bits in the high part, so k * kLn2Hi is exact for |k| < 2^21.
constexpr double kLn2Hi = 0x1.62e42fee00000p-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;

// The nearest integer, halves away from zero, for |v| < 2^62: by truncation to an integer
// register, which is an instruction where floor may be a call.
double nearest(double v) {
  return static_cast<double>(static_cast<std::int64_t>(v >= 0.0 ? v + 0.5 : v - 0.5));
}

// x = n * pi/2 + (hi + lo), |hi + lo| <= about pi/4; n's low two bits name the quadrant.
struct Reduced {
  int quadrant;
  double hi;
  double lo;
};

Reduced reduce(double x) {
  if (__builtin_fabs(x) <= 0x1.921fb54442d18p-1) return {0, x, 0.0};
  if (__builtin_fabs(x) >= 0x1p30 * kPio2Hi) {
    // Past a billion radians a double is far coarser than a turn; any deterministic
    // answer will do, so fold by a whole number of turns first.
    const double folded = __builtin_fmod(x, 4.0 * kPio2Hi);
    return reduce(folded);
  }
  const double k = nearest(x * kTwoOverPi);
  double t = x - k * kPio2P1;  // exact (the two are within a factor of two)
  double w = k * kPio2P2;
  double r = t - w;
  double lo = (t - r) - w;  // what that subtraction rounded off
  t = r;
  w = k * kPio2P3;
  r = t - w;
  lo += (t - r) - w;
  lo -= k * kPio2P4;
  const double hi = r + lo;
  lo = (r - hi) + lo;
  const auto n = static_cast<std::int64_t>(k);
  return {static_cast<int>(n & 3), hi, lo};
}

// sin(y + yl) for |y| <= pi/4 (Taylor series through y^21; its remainder is below 2^-60 y).
double sinKernel(double y, double yl) {
  const double z = y * y;
  const double p = -0x1.5555555555555p-3 +
                   z * (0x1.1111111111111p-7 +
                        z * (-0x1.a01a01a01a01ap-13 +
                             z * (0x1.71de3a556c734p-19 +
                                  z * (-0x1.ae64567f544e4p-26 +
                                       z * (0x1.6124613a86d09p-33 +
                                            z * (-0x1.ae7f3e733b81fp-41 +
                                                 z * (0x1.952c77030ad4ap-49 +
                                                      z * (-0x1.2f49b46814157p-57 +
                                                           z * 0x1.71b8ef6dcf572p-66))))))));
  return y + (y * z * p + yl * (1.0 - 0.5 * z));
}

// cos(y + yl) for |y| <= pi/4, with 1 - y^2/2 summed so that its rounding stays small.
double cosKernel(double y, double yl) {
  const double z = y * y;
  const double q =
      0x1.5555555555555p-5 +
      z * (-0x1.6c16c16c16c17p-10 +
           z * (0x1.a01a01a01a01ap-16 +
                z * (-0x1.27e4fb7789f5cp-22 +
                     z * (0x1.1eed8eff8d898p-29 +
                          z * (-0x1.93974a8c07c9dp-37 +
                               z * (0x1.ae7f3e733b81fp-45 +
                                    z * (-0x1.6827863b97d97p-53 + z * 0x1.e542ba4020225p-62)))))));
  const double hz = 0.5 * z;
  const double w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * z * q - y * yl));
}

// The float sine and cosine round these kernels' value once. The same series cut short
// (through y^13 for the sine, y^14 for the cosine: the terms left out come to less than
// 2^-44 of the value for |y| <= pi/4) give a value that rounds to the same float unless
// the two lie on either side of a midpoint between floats; `roundsClear` turns such
// values away, and the full kernels answer then. bench/tools/float_math_check.cpp
// compares the result for every float.
double sinKernelShort(double y, double yl) {
  const double z = y * y;
  const double p = -0x1.5555555555555p-3 +
                   z * (0x1.1111111111111p-7 +
                        z * (-0x1.a01a01a01a01ap-13 +
                             z * (0x1.71de3a556c734p-19 +
                                  z * (-0x1.ae64567f544e4p-26 + z * 0x1.6124613a86d09p-33))));
  return y + (y * z * p + yl * (1.0 - 0.5 * z));
}

double cosKernelShort(double y, double yl) {
  const double z = y * y;
  const double q = 0x1.5555555555555p-5 +
                   z * (-0x1.6c16c16c16c17p-10 +
                        z * (0x1.a01a01a01a01ap-16 +
                             z * (-0x1.27e4fb7789f5cp-22 +
                                  z * (0x1.1eed8eff8d898p-29 + z * -0x1.93974a8c07c9dp-37))));
  const double hz = 0.5 * z;
  const double w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * z * q - y * yl));
}

// Whether v (a float's magnitude or more) lies clearly away from every midpoint between
// two floats: more than 2^11 of its own last-place units, about 2^-41 of it, which
// covers both the short series' shortfall and the full kernels' rounding.
bool roundsClear(double v) {
  if (!(__builtin_fabs(v) >= 0x1p-125)) return false;
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  const std::uint64_t dropped = b & ((std::uint64_t{1} << 29) - 1);  // what a float drops
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 28;
  const std::uint64_t off = dropped > kHalf ? dropped - kHalf : kHalf - dropped;
  return off > (std::uint64_t{1} << 11);
}

// Float arguments the fast path takes: not tiny (those return early in sin and cos), not
// past the turn folding, and not NaN or infinite.
bool fastRange(double x) {
  const double a = __builtin_fabs(x);
  return a >= 0x1p-26 && a < 0x1p30 * kPio2Hi;
}

// atan(i/16) in two parts, i = 0..16.
constexpr double kAtanHi[17] = {
    0.0,
    0x1.ff55bb72cfdeap-5,
    0x1.fd5ba9aac2f6ep-4,
    0x1.7b97b4bce5b02p-3,
    0x1.f5b75f92c80ddp-3,
    0x1.362773707ebccp-2,
    0x1.6f61941e4def1p-2,
    0x1.a64eec3cc23fdp-2,
    0x1.dac670561bb4fp-2,
    0x1.0657e94db30d0p-1,
    0x1.1e00babdefeb4p-1,
    0x1.345f01cce37bbp-1,
    0x1.4978fa3269ee1p-1,
    0x1.5d58987169b18p-1,
    0x1.700a7c5784634p-1,
    0x1.819d0b7158a4dp-1,
    0x1.921fb54442d18p-1,
};
constexpr double kAtanLo[17] = {
    0.0,
    -0x1.c934d86d23f1dp-60,
    -0x1.cd37686760c17p-59,
    0x1.347b0b4f881cap-58,
    0x1.8ab6e3cf7afbdp-57,
    -0x1.963a544b672d8p-57,
    -0x1.c63aae6f6e918p-56,
    -0x1.24dec1b50b7ffp-56,
    0x1.a2b7f222f65e2p-56,
    -0x1.d5b495f6349e6p-56,
    -0x1.928df287a668fp-58,
    0x1.1021137c71102p-55,
    0x1.2419a87f2a458p-56,
    0x1.0028e4bc5e7cap-57,
    -0x1.8c34d25aadef6p-56,
    -0x1.bf76229d3b917p-56,
    0x1.1a62633145c07p-55,
};

// t - atan(t) for |t| <= 1/32 (odd series through t^15; remainder below 2^-80).
double atanTail(double t) {
  const double z = t * t;
  const double p = 0x1.5555555555555p-2 -
                   z * (0x1.999999999999ap-3 -
                        z * (0x1.2492492492492p-3 -
                             z * (0x1.c71c71c71c71cp-4 -
                                  z * (0x1.745d1745d1746p-4 -
                                       z * (0x1.3b13b13b13b14p-4 - z * 0x1.1111111111111p-4)))));
  return t * z * p;
}

// atan(a) for 0 <= a <= 1: atan(c) + atan((a - c) / (1 + a c)) with c the nearest
// sixteenth, which leaves |t| <= 1/32 for the series.
double atanUnit(double a) {
  const int i = static_cast<int>(a * 16.0 + 0.5);
  if (i == 0) return a - atanTail(a);
  const double c = i / 16.0;  // exact
  const double t = (a - c) / (1.0 + a * c);
  return kAtanHi[i] + (kAtanLo[i] + (t - atanTail(t)));
}

// atan(a) for a >= 0 (finite or infinite).
double atanPositive(double a) {
  if (a <= 1.0) return atanUnit(a);
  if (a == kInf) return kPio2Hi;
  return kPio2Hi - (atanUnit(1.0 / a) - kPio2Lo);
}

std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

double fromBits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Whether y is an integer, and if so whether it is odd (|y| >= 2^53 is always even).
bool isInteger(double y) {
  if (__builtin_fabs(y) >= 0x1p52) return true;  // no fraction bits left
  return static_cast<double>(static_cast<std::int64_t>(y)) == y;
}
bool isOddInteger(double y) {
  if (!isInteger(y) || __builtin_fabs(y) >= 0x1p53) return false;
  return __builtin_fmod(y, 2.0) != 0.0;
}

}  // namespace

double sin(double x) {
  if (!__builtin_isfinite(x)) return x - x;
  if (__builtin_fabs(x) < 0x1p-26) return x;  // x^3/6 is below half its last bit (keeps -0)
  const Reduced r = reduce(x);
  switch (r.quadrant) {
    case 0:
      return sinKernel(r.hi, r.lo);
    case 1:
      return cosKernel(r.hi, r.lo);
    case 2:
      return -sinKernel(r.hi, r.lo);
    default:
      return -cosKernel(r.hi, r.lo);
  }
}

double cos(double x) {
  if (!__builtin_isfinite(x)) return x - x;
  if (__builtin_fabs(x) < 0x1p-27) return 1.0;
  const Reduced r = reduce(x);
  switch (r.quadrant) {
    case 0:
      return cosKernel(r.hi, r.lo);
    case 1:
      return -sinKernel(r.hi, r.lo);
    case 2:
      return -cosKernel(r.hi, r.lo);
    default:
      return sinKernel(r.hi, r.lo);
  }
}

void sincos(double x, double* s, double* c) {
  if (!__builtin_isfinite(x)) {
    *s = *c = x - x;
    return;
  }
  if (__builtin_fabs(x) < 0x1p-27) {
    *s = x, *c = 1.0;
    return;
  }
  const Reduced r = reduce(x);
  const double sr = sinKernel(r.hi, r.lo);
  const double cr = cosKernel(r.hi, r.lo);
  switch (r.quadrant) {
    case 0:
      *s = sr, *c = cr;
      break;
    case 1:
      *s = cr, *c = -sr;
      break;
    case 2:
      *s = -sr, *c = -cr;
      break;
    default:
      *s = -cr, *c = sr;
      break;
  }
}

double tan(double x) {
  if (!__builtin_isfinite(x)) return x - x;
  if (__builtin_fabs(x) < 0x1p-27) return x;
  const Reduced r = reduce(x);
  const double sr = sinKernel(r.hi, r.lo);
  const double cr = cosKernel(r.hi, r.lo);
  return (r.quadrant & 1) ? -cr / sr : sr / cr;
}

double atan(double x) {
  if (__builtin_isnan(x)) return x;
  return __builtin_signbit(x) ? -atanPositive(-x) : atanPositive(x);
}

double atan2(double y, double x) {
  if (__builtin_isnan(x) || __builtin_isnan(y)) return x + y;
  const bool negY = __builtin_signbit(y);
  const double ay = __builtin_fabs(y);
  const double ax = __builtin_fabs(x);
  const bool negX = __builtin_signbit(x);
  double a;  // the angle for |y|, as seen from x
  if (ay == 0.0 && ax == 0.0) {
    a = negX ? kPiHi : 0.0;  // atan2(+-0, -0) is +-pi, atan2(+-0, +0) is +-0
  } else if (ax == kInf && ay == kInf) {
    a = negX ? 1.5 * kPio2Hi : 0.5 * kPio2Hi;
  } else if (ay <= ax) {
    const double t = atanUnit(ay / ax);  // ay / ax may underflow to 0, as it should
    a = negX ? kPiHi - (t - kPiLo) : t;
  } else {
    const double t = atanUnit(ax / ay);
    a = negX ? kPio2Hi + (t + kPio2Lo) : kPio2Hi - (t - kPio2Lo);
  }
  return negY ? -a : a;
}

double asin(double x) {
  if (__builtin_isnan(x)) return x;
  if (__builtin_fabs(x) > 1.0) return kNaN;
  return atan2(x, __builtin_sqrt((1.0 - x) * (1.0 + x)));
}

double acos(double x) {
  if (__builtin_isnan(x)) return x;
  if (__builtin_fabs(x) > 1.0) return kNaN;
  return atan2(__builtin_sqrt((1.0 - x) * (1.0 + x)), x);
}

double exp(double x) {
  if (__builtin_isnan(x)) return x;
  if (x > 709.782712893384) return kInf;
  if (x < -745.1332191019412) return 0.0;
  const double k = nearest(x * kInvLn2);
  const double hi = x - k * kLn2Hi;  // exact: k * kLn2Hi is, and the two are close
  const double lo = k * kLn2Lo;
  const double r = hi - lo;
  // e^r - 1 by its Taylor series through r^13 (|r| <= 0.35; the remainder is below 2^-57).
  const double p =
      r * r *
      (0x1.0000000000000p-1 +
       r * (0x1.5555555555555p-3 +
            r * (0x1.5555555555555p-5 +
                 r * (0x1.1111111111111p-7 +
                      r * (0x1.6c16c16c16c17p-10 +
                           r * (0x1.a01a01a01a01ap-13 +
                                r * (0x1.a01a01a01a01ap-16 +
                                     r * (0x1.71de3a556c734p-19 +
                                          r * (0x1.27e4fb7789f5cp-22 +
                                               r * (0x1.ae64567f544e4p-26 +
                                                    r * (0x1.1eed8eff8d898p-29 +
                                                         r * 0x1.6124613a86d09p-33)))))))))));
  // r's own rounding, (hi - r) - lo, is carried into the sum.
  const double em1 = r + (((hi - r) - lo) + p);
  const auto n = static_cast<int>(k);
  if (n < -1021 || n > 1023) return __builtin_ldexp(1.0 + em1, n);
  // 2^n built from its bits: the product is exact, as ldexp's would be, without a call.
  return (1.0 + em1) * fromBits(static_cast<std::uint64_t>(n + 1023) << 52);
}

double log(double x) {
  if (__builtin_isnan(x)) return x;
  if (x < 0.0) return kNaN;
  if (x == 0.0) return -kInf;
  if (x == kInf) return x;
  int e = 0;
  if (x < 0x1p-1022) {  // subnormal: make it normal first
    x *= 0x1p54;
    e = -54;
  }
  const std::uint64_t b = bitsOf(x);
  e += static_cast<int>((b >> 52) & 0x7ff) - 1023;
  double m = fromBits((b & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);  // [1, 2)
  if (m > 0x1.6a09e667f3bcdp+0) {  // past sqrt(2): use [sqrt(2)/2, sqrt(2))
    m *= 0.5;
    ++e;
  }
  const double f = m - 1.0;  // exact
  const double s = f / (2.0 + f);
  const double z = s * s;
  // log(1 + f) = 2 atanh(s) = 2s + s * R, R = 2z/3 + 2z^2/5 + ... (|s| <= 0.1716).
  const double r = z * (0x1.5555555555555p-1 +
                        z * (0x1.999999999999ap-2 +
                             z * (0x1.2492492492492p-2 +
                                  z * (0x1.c71c71c71c71cp-3 +
                                       z * (0x1.745d1745d1746p-3 +
                                            z * (0x1.3b13b13b13b14p-3 +
                                                 z * (0x1.1111111111111p-3 +
                                                      z * (0x1.e1e1e1e1e1e1ep-4 +
                                                           z * (0x1.af286bca1af28p-4 +
                                                                z * 0x1.8618618618618p-4)))))))));
  // 2s = f - s f and s f = hfsq - s hfsq: so log(1 + f) = f - (hfsq - s (hfsq + R)).
  const double hfsq = 0.5 * f * f;
  const double de = e;
  return de * kLn2Hi + (f - (hfsq - (s * (hfsq + r) + de * kLn2Lo)));
}

double pow(double x, double y) {
  if (y == 0.0 || x == 1.0) return 1.0;
  if (__builtin_isnan(x) || __builtin_isnan(y)) return x + y;
  const double ax = __builtin_fabs(x);
  if (__builtin_isinf(y)) {
    if (ax == 1.0) return 1.0;
    return (ax < 1.0) == (y < 0.0) ? kInf : 0.0;
  }
  if (ax == 0.0 || ax == kInf) {
    // 0^y and inf^y: magnitude 0 or inf, the sign of x kept for odd integer y.
    const double magnitude = (ax == 0.0) == (y < 0.0) ? kInf : 0.0;
    return __builtin_signbit(x) && isOddInteger(y) ? -magnitude : magnitude;
  }
  if (x < 0.0 && !isInteger(y)) return kNaN;
  if (__builtin_fabs(y) <= 64.0 && isInteger(y)) {
    // Small whole powers by repeated squaring: exact whenever the result is (2^3, 1.5^2).
    auto n = static_cast<int>(__builtin_fabs(y));
    double result = 1.0;
    double square = x;
    while (n > 0) {
      if (n & 1) result *= square;
      n >>= 1;
      if (n > 0) square *= square;
    }
    return y < 0.0 ? 1.0 / result : result;
  }
  const double magnitude = exp(y * log(ax));
  return x < 0.0 && isOddInteger(y) ? -magnitude : magnitude;
}

double cbrt(double x) {
  if (!__builtin_isfinite(x) || x == 0.0) return x + x;
  const double a = __builtin_fabs(x);
  // A first guess from the exponent's third, then Newton's steps (each triples the
  // correct digits), then one rounding-aware step.
  int e = 0;
  const double m = __builtin_frexp(a, &e);  // a = m 2^e, m in [0.5, 1)
  int q = e / 3;
  int rem = e - 3 * q;
  if (rem < 0) {
    rem += 3;
    --q;
  }
  const double mm = __builtin_ldexp(m, rem);  // [0.5, 4)
  double g = 0.6 + 0.4 * mm;                  // within 30% of mm^(1/3) on [0.5, 4)
  for (int i = 0; i < 6; ++i) g = g - (g * g * g - mm) / (3.0 * g * g);
  const double r = __builtin_ldexp(g, q);
  return __builtin_signbit(x) ? -r : r;
}

float sinf(float x) {
  if (fastRange(x)) {
    const Reduced r = reduce(x);
    const double v = (r.quadrant & 1) ? cosKernelShort(r.hi, r.lo) : sinKernelShort(r.hi, r.lo);
    if (roundsClear(v)) return static_cast<float>(r.quadrant & 2 ? -v : v);
  }
  return static_cast<float>(sin(x));
}
float cosf(float x) {
  if (fastRange(x)) {
    const Reduced r = reduce(x);
    const double v = (r.quadrant & 1) ? sinKernelShort(r.hi, r.lo) : cosKernelShort(r.hi, r.lo);
    if (roundsClear(v)) return static_cast<float>(((r.quadrant + 1) & 2) ? -v : v);
  }
  return static_cast<float>(cos(x));
}
void sincosf(float x, float* s, float* c) {
  if (fastRange(x)) {
    const Reduced r = reduce(x);
    const double sr = sinKernelShort(r.hi, r.lo);
    const double cr = cosKernelShort(r.hi, r.lo);
    if (roundsClear(sr) && roundsClear(cr)) {
      const double sv = (r.quadrant & 1) ? cr : sr;  // sin's magnitude
      const double cv = (r.quadrant & 1) ? sr : cr;  // cos's magnitude
      *s = static_cast<float>(r.quadrant & 2 ? -sv : sv);
      *c = static_cast<float>(((r.quadrant + 1) & 2) ? -cv : cv);
      return;
    }
  }
  double sd = 0.0;
  double cd = 0.0;
  sincos(x, &sd, &cd);
  *s = static_cast<float>(sd);
  *c = static_cast<float>(cd);
}
float tanf(float x) { return static_cast<float>(tan(x)); }
float atanf(float x) { return static_cast<float>(atan(x)); }
float atan2f(float y, float x) { return static_cast<float>(atan2(y, x)); }
float asinf(float x) { return static_cast<float>(asin(x)); }
float acosf(float x) { return static_cast<float>(acos(x)); }
float expf(float x) { return static_cast<float>(exp(x)); }
float logf(float x) { return static_cast<float>(log(x)); }
float powf(float x, float y) { return static_cast<float>(pow(x, y)); }
float cbrtf(float x) { return static_cast<float>(cbrt(x)); }
float hypotf(float x, float y) {
  if (__builtin_isinf(x) || __builtin_isinf(y)) return std::numeric_limits<float>::infinity();
  const double dx = x;
  const double dy = y;
  return static_cast<float>(__builtin_sqrt(dx * dx + dy * dy));  // the products are exact
}

}  // namespace eng::pmath

// The C library's names, defined by the program itself: a definition in the program
// comes before the C library's, for the program's own calls and (natively, where the
// physics and navigation libraries are shared objects) for theirs as well.
extern "C" {
double sin(double x) { return eng::pmath::sin(x); }
double cos(double x) { return eng::pmath::cos(x); }
void sincos(double x, double* s, double* c) { eng::pmath::sincos(x, s, c); }
double tan(double x) { return eng::pmath::tan(x); }
double atan(double x) { return eng::pmath::atan(x); }
double atan2(double y, double x) { return eng::pmath::atan2(y, x); }
double asin(double x) { return eng::pmath::asin(x); }
double acos(double x) { return eng::pmath::acos(x); }
double exp(double x) { return eng::pmath::exp(x); }
double log(double x) { return eng::pmath::log(x); }
double pow(double x, double y) { return eng::pmath::pow(x, y); }
double cbrt(double x) { return eng::pmath::cbrt(x); }
float sinf(float x) { return eng::pmath::sinf(x); }
float cosf(float x) { return eng::pmath::cosf(x); }
void sincosf(float x, float* s, float* c) { eng::pmath::sincosf(x, s, c); }
float tanf(float x) { return eng::pmath::tanf(x); }
float atanf(float x) { return eng::pmath::atanf(x); }
float atan2f(float y, float x) { return eng::pmath::atan2f(y, x); }
float asinf(float x) { return eng::pmath::asinf(x); }
float acosf(float x) { return eng::pmath::acosf(x); }
float expf(float x) { return eng::pmath::expf(x); }
float logf(float x) { return eng::pmath::logf(x); }
float powf(float x, float y) { return eng::pmath::powf(x, y); }
float cbrtf(float x) { return eng::pmath::cbrtf(x); }
float hypotf(float x, float y) { return eng::pmath::hypotf(x, y); }
}
