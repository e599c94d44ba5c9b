#include "platform/core/DetMath.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace eng {
namespace {

constexpr double kPiD = 3.141592653589793;
constexpr double kHalfPiD = 1.5707963267948966;
constexpr double kQuarterPiD = 0.7853981633974483;

// The bits of 2/pi after the binary point, behind one word of zeros so that a window may start before the
// point (arguments just above pi/4). 224 bits reach the largest float's exponent with a 96-bit window.
constexpr uint32_t kTwoOverPi[] = {0x00000000, 0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0,
                                   0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561, 0xb7246e3a};

struct Reduced {
  int quadrant;  // of the nearest multiple of pi/2, mod 4
  double r;      // what is left, in [-pi/4, pi/4]
};

// |x| = k * pi/2 + r for a finite x >= pi/4 (a normal float), exactly in integers: x = m * 2^e with a 24-bit m,
// times a 96-bit window of 2/pi's bits leaves 94 bits of fraction, far more than any float's cancellation eats.
Reduced ReduceHalfPi(float ax) {
  uint32_t bits = 0;
  std::memcpy(&bits, &ax, sizeof bits);  // the web build's library has no std::bit_cast
  const uint64_t m = (bits & 0x7fffffu) | 0x800000u;
  const int e = static_cast<int>((bits >> 23) & 0xffu) - 150;  // >= -24 for ax >= pi/4
  // Bit i of 2/pi (worth 2^-i) adds m * 2^(e - i): those with i <= e - 2 add multiples of 4 and drop out. The
  // window starts at bit e - 1, which is bit e + 31 of the padded table (counting from 1).
  const int first = e + 30;  // counted from 0
  const int word = first >> 5, shift = first & 31;
  uint64_t limb[3];
  for (int k = 0; k < 3; ++k) {
    const uint32_t hi = kTwoOverPi[word + k], lo = kTwoOverPi[word + k + 1];
    limb[k] = shift ? static_cast<uint32_t>((hi << shift) | (lo >> (32 - shift))) : hi;
  }
  // m * window = t0 * 2^64 + c1 * 2^32 + c2, and x * 2/pi (mod 4) is that times 2^-94.
  const uint64_t p2 = m * limb[2];
  const uint64_t t1 = m * limb[1] + (p2 >> 32);
  const uint64_t t0 = m * limb[0] + (t1 >> 32);
  const uint64_t c1 = t1 & 0xffffffffu, c2 = p2 & 0xffffffffu;
  int quadrant = static_cast<int>((t0 >> 30) & 3u);
  uint64_t hi = ((t0 & 0x3fffffffu) << 32) | c1;  // the fraction's top 62 bits
  uint64_t lo = c2;                               // and its last 32
  double sign = 1.0;
  if (hi >> 61) {  // half or more: the next multiple is nearer, and the remainder negative
    quadrant = (quadrant + 1) & 3;
    sign = -1.0;
    const uint64_t borrow = lo != 0 ? 1u : 0u;
    lo = (0x100000000u - lo) & 0xffffffffu;
    hi = (uint64_t{1} << 62) - hi - borrow;
  }
  const double fraction =
      static_cast<double>(static_cast<int64_t>(hi)) * 0x1p-62 + static_cast<double>(static_cast<int64_t>(lo)) * 0x1p-94;
  return Reduced{quadrant, sign * fraction * kHalfPiD};
}

Reduced Reduce(float ax) {
  if (ax < 0.78539816f) return Reduced{0, static_cast<double>(ax)};
  return ReduceHalfPi(ax);
}

// Taylor series on [-pi/4, pi/4]; the first term left out is below 2^-36 of the result.
double SinKernel(double r) {
  const double r2 = r * r;
  return r + r * r2 *
                 (-1.0 / 6.0 +
                  r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0 + r2 * (1.0 / 362880.0 + r2 * (-1.0 / 39916800.0 +
                                                                                         r2 * (1.0 / 6227020800.0))))));
}

double CosKernel(double r) {
  const double r2 = r * r;
  return 1.0 + r2 * (-1.0 / 2.0 +
                     r2 * (1.0 / 24.0 +
                           r2 * (-1.0 / 720.0 +
                                 r2 * (1.0 / 40320.0 + r2 * (-1.0 / 3628800.0 + r2 * (1.0 / 479001600.0 +
                                                                                      r2 * (-1.0 / 87178291200.0)))))));
}

// atan on [0, 1]: two halvings (tan(a/2) = t / (1 + sqrt(1 + t^2))) bring the angle under pi/16, where the
// series to t^15 is good to 2^-40.
double AtanUnit(double t) {
  for (int i = 0; i < 2; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
  const double t2 = t * t;
  const double series =
      t -
      t * t2 *
          (1.0 / 3.0 -
           t2 * (1.0 / 5.0 - t2 * (1.0 / 7.0 - t2 * (1.0 / 9.0 - t2 * (1.0 / 11.0 - t2 * (1.0 / 13.0 - t2 / 15.0))))));
  return 4.0 * series;
}

// atan2 for y >= 0, x >= 0, not both zero, finite or not.
double AtanQuadrant(double y, double x) {
  if (std::isinf(y) && std::isinf(x)) return kQuarterPiD;
  if (y <= x) return AtanUnit(y / x);
  return kHalfPiD - AtanUnit(x / y);
}

double SignOf(float v) { return std::signbit(v) ? -1.0 : 1.0; }

}  // namespace

float Sin(float x) {
  if (!std::isfinite(x)) return x - x;  // NaN for both infinities and for NaN
  const Reduced d = Reduce(std::fabs(x));
  double v = 0.0;
  switch (d.quadrant) {
    case 0:
      v = SinKernel(d.r);
      break;
    case 1:
      v = CosKernel(d.r);
      break;
    case 2:
      v = -SinKernel(d.r);
      break;
    default:
      v = -CosKernel(d.r);
      break;
  }
  return static_cast<float>(SignOf(x) * v);
}

float Cos(float x) {
  if (!std::isfinite(x)) return x - x;
  const Reduced d = Reduce(std::fabs(x));
  double v = 0.0;
  switch (d.quadrant) {
    case 0:
      v = CosKernel(d.r);
      break;
    case 1:
      v = -SinKernel(d.r);
      break;
    case 2:
      v = -CosKernel(d.r);
      break;
    default:
      v = SinKernel(d.r);
      break;
  }
  return static_cast<float>(v);
}

float Tan(float x) {
  if (!std::isfinite(x)) return x - x;
  const Reduced d = Reduce(std::fabs(x));
  const double s = SinKernel(d.r), c = CosKernel(d.r);
  // Odd quadrants: tan(r + pi/2) = -cos(r) / sin(r); sin(r) is never 0 there, r being the rest of a float.
  const double v = (d.quadrant & 1) ? -c / s : s / c;
  return static_cast<float>(SignOf(x) * v);
}

float Atan(float v) {
  if (std::isnan(v)) return v;
  const double a = std::fabs(static_cast<double>(v));
  const double r = a <= 1.0 ? AtanUnit(a) : kHalfPiD - AtanUnit(1.0 / a);
  return static_cast<float>(SignOf(v) * r);
}

float Atan2(float y, float x) {
  if (std::isnan(y) || std::isnan(x)) return y + x;
  const double ay = std::fabs(static_cast<double>(y)), ax = std::fabs(static_cast<double>(x));
  double a = (ay == 0.0 && ax == 0.0) ? 0.0 : AtanQuadrant(ay, ax);
  if (std::signbit(x)) a = kPiD - a;
  return static_cast<float>(SignOf(y) * a);
}

float Asin(float v) {
  if (std::isnan(v)) return v;
  const double a = std::fabs(static_cast<double>(v));
  if (a > 1.0) return std::nanf("");
  return static_cast<float>(SignOf(v) * AtanQuadrant(a, std::sqrt((1.0 - a) * (1.0 + a))));
}

float Acos(float v) {
  if (std::isnan(v)) return v;
  const double a = std::fabs(static_cast<double>(v));
  if (a > 1.0) return std::nanf("");
  const double r = AtanQuadrant(std::sqrt((1.0 - a) * (1.0 + a)), a);
  return static_cast<float>(std::signbit(v) ? kPiD - r : r);
}

// ---------------------------------------------------------------------------------------------------------
// Text

namespace {

struct Decimal {
  uint64_t digits;  // without trailing zeros
  int count;        // how many digits
  int exponent;     // of the first digit: value = d.ddd * 10^exponent
};

std::string WithExponent(uint64_t digits, int count, int exponent) {
  char text[40];
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(digits), exponent - count + 1);
  return text;
}

bool ReadsBack(uint64_t digits, int count, int exponent, float v) {
  return std::strtof(WithExponent(digits, count, exponent).c_str(), nullptr) == v;
}

uint64_t PowerOfTen(int n) {
  uint64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// The fewest significant digits that read back as v (v finite and > 0); of two such, the nearer to v.
Decimal Shortest(float v) {
  for (int count = 1; count <= 9; ++count) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(v));
    // "d.ddde+XX": the correctly rounded digits, the closest candidate of this length.
    uint64_t digits = 0;
    const char* p = text;
    for (; *p != 'e'; ++p) {
      if (*p != '.') digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    }
    const int exponent = std::atoi(p + 1);
    Decimal chosen{0, 0, 0};
    if (ReadsBack(digits, count, exponent, v)) {
      chosen = Decimal{digits, count, exponent};
    } else {
      // Near a power of two the floats below are twice as dense: the neighbour on the far side of v may read
      // back when the nearer one does not.
      const double nearest = std::strtod(text, nullptr);
      const double exact = static_cast<double>(v);
      if (nearest == exact) continue;
      uint64_t other = nearest > exact ? digits - 1 : digits + 1;
      int otherExponent = exponent;
      if (other == PowerOfTen(count)) {  // 9.99 up to 10.0
        other = PowerOfTen(count - 1);
        ++otherExponent;
      } else if (other < PowerOfTen(count - 1)) {  // 1.00 down to 9.99 of the decade below
        other = PowerOfTen(count) - 1;
        --otherExponent;
      }
      if (!ReadsBack(other, count, otherExponent, v)) continue;
      chosen = Decimal{other, count, otherExponent};
    }
    while (chosen.count > 1 && chosen.digits % 10 == 0) {
      chosen.digits /= 10;
      --chosen.count;
    }
    return chosen;
  }
  // Nine digits always read back; not reached.
  char text[40];
  std::snprintf(text, sizeof text, "%.8e", static_cast<double>(v));
  return Decimal{static_cast<uint64_t>(std::strtoull(text, nullptr, 10)), 1, 0};
}

}  // namespace

// exp(x) = 2^k exp(r), k the whole number nearest x / ln 2, so |r| <= ln 2 / 2, where the series to r^13 is
// good to 2^-52; the scaling by 2^k is exact.
float Exp(float x) {
  if (std::isnan(x)) return x;
  if (x > 89.0f) return std::numeric_limits<float>::infinity();
  if (x < -105.0f) return 0.0f;
  constexpr double kLn2 = 0.69314718055994530942;
  const double k = std::floor(static_cast<double>(x) / kLn2 + 0.5);
  const double r = static_cast<double>(x) - k * kLn2;
  double sum = 1.0;
  for (int n = 13; n >= 1; --n) sum = 1.0 + sum * r / n;
  return static_cast<float>(std::ldexp(sum, static_cast<int>(k)));
}

float SmoothingStep(float rate, float dt) { return 1.0f - Exp(-rate * dt); }

std::string ShortestText(float v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  const std::string sign = std::signbit(v) ? "-" : "";
  if (std::isinf(v)) return sign + "inf";
  if (v == 0.0f) return sign + "0";
  const Decimal d = Shortest(std::fabs(v));
  const std::string digits = std::to_string(d.digits);
  const int n = d.count, e = d.exponent;

  std::string fixed;
  if (e >= n - 1) {
    // A whole number is written out exactly, as printf's %f does: 316676276224, not 316676280000.
    char whole[48];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(v)));
    fixed = whole;
  } else if (e >= 0) {
    fixed = digits.substr(0, static_cast<size_t>(e + 1)) + "." + digits.substr(static_cast<size_t>(e + 1));
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-e - 1), '0') + digits;
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  const std::string scientific = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + exponent;
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace eng
