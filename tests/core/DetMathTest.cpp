// The engine's own trigonometry against the C library's double-precision functions (rounded to float, they
// are within half an ulp or so of the true value), and its float-to-text against std::to_chars.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/DetMath.h"
#include "platform/core/Math.h"

using namespace eng;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");
// Distance from the reference allowed in ulps: 0.5 for our own rounding, the rest for the reference's.
constexpr int64_t kMaxUlps = 1;

int64_t Ordered(float f) {
  const int32_t i = std::bit_cast<int32_t>(f);
  return i < 0 ? -static_cast<int64_t>(i & 0x7fffffff) : i;
}

int64_t UlpsApart(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<int64_t>::max();
  return std::llabs(Ordered(a) - Ordered(b));
}

// Same value, same sign of zero, NaN for NaN.
bool SameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// `count` floats from lo to hi, evenly spaced, or spaced by ratio when `logarithmic` (lo, hi > 0), both signs.
std::vector<float> Range(float lo, float hi, int count, bool logarithmic) {
  std::vector<float> out;
  for (int i = 0; i <= count; ++i) {
    const double f = static_cast<double>(i) / count;
    const double v = logarithmic ? lo * std::pow(static_cast<double>(hi) / lo, f) : lo + (hi - lo) * f;
    out.push_back(static_cast<float>(v));
    if (logarithmic) out.push_back(static_cast<float>(-v));
  }
  return out;
}

// The floats nearest whole multiples of pi/2 and their neighbours: the remainder cancels almost to nothing
// there, which is where a careless argument reduction loses every bit.
std::vector<float> NearMultiplesOfHalfPi() {
  std::vector<float> out;
  for (double k = 1; k < 3.0e7; k = k * 1.37 + 1) {
    const float nearest = static_cast<float>(std::round(k) * 1.5707963267948966);
    for (int d = -2; d <= 2; ++d) {
      const float v = std::bit_cast<float>(std::bit_cast<uint32_t>(nearest) + static_cast<uint32_t>(d));
      out.push_back(v);
      out.push_back(-v);
    }
  }
  return out;
}

struct Sweep {
  const char* what;
  std::vector<float> values;
};

std::vector<Sweep> AngleSweeps() {
  return {
      {"tiny", Range(1e-38f, 1e-3f, 2000, true)},
      {"one turn", Range(-6.3f, 6.3f, 200000, false)},
      {"hundreds", Range(-400.0f, 400.0f, 100000, false)},
      {"large", Range(1e3f, 3e38f, 20000, true)},
      {"near multiples of pi/2", NearMultiplesOfHalfPi()},
  };
}

template <class Ours, class Reference>
void ExpectClose(const char* name, const std::vector<Sweep>& sweeps, Ours ours, Reference reference) {
  for (const Sweep& s : sweeps) {
    int64_t worst = 0;
    float worstAt = 0.0f;
    for (float x : s.values) {
      const int64_t u = UlpsApart(ours(x), static_cast<float>(reference(static_cast<double>(x))));
      if (u > worst) worst = u, worstAt = x;
    }
    EXPECT_LE(worst, kMaxUlps) << name << " over " << s.what << ": " << worst << " ulps at " << std::hexfloat
                               << worstAt << " (" << ours(worstAt) << " against "
                               << static_cast<float>(reference(static_cast<double>(worstAt))) << ")";
  }
}

TEST(DetMath, SinCosTanFollowTheLibraryOverEveryRange) {
  const std::vector<Sweep> sweeps = AngleSweeps();
  ExpectClose("Sin", sweeps, Sin, [](double x) { return std::sin(x); });
  ExpectClose("Cos", sweeps, Cos, [](double x) { return std::cos(x); });
  ExpectClose("Tan", sweeps, Tan, [](double x) { return std::tan(x); });
}

TEST(DetMath, ExpFollowsTheLibraryAndSaturatesAtTheEnds) {
  const std::vector<Sweep> sweeps = {{"[-20, 20]", Range(-20.0f, 20.0f, 200000, false)},
                                     {"near 0", Range(1e-30f, 1e-2f, 2000, true)},
                                     {"[-104, 88.7]", Range(-104.0f, 88.7f, 20000, false)}};
  ExpectClose("Exp", sweeps, Exp, [](double x) { return std::exp(x); });
  EXPECT_EQ(Exp(0.0f), 1.0f);
  EXPECT_EQ(Exp(-200.0f), 0.0f);
  EXPECT_EQ(Exp(-kInf), 0.0f);
  EXPECT_EQ(Exp(100.0f), kInf);
  EXPECT_EQ(Exp(kInf), kInf);
  EXPECT_TRUE(std::isnan(Exp(kNaN)));
}

TEST(DetMath, InverseFunctionsFollowTheLibrary) {
  std::vector<Sweep> unit = {{"[-1, 1]", Range(-1.0f, 1.0f, 200000, false)},
                             {"near 0", Range(1e-38f, 1e-2f, 2000, true)}};
  // The ends, where sqrt(1 - x^2) cancels.
  Sweep ends{"next to +-1", {}};
  for (uint32_t d = 0; d < 2000; ++d) {
    const float v = std::bit_cast<float>(std::bit_cast<uint32_t>(1.0f) - d);
    ends.values.push_back(v);
    ends.values.push_back(-v);
  }
  unit.push_back(ends);
  ExpectClose("Asin", unit, Asin, [](double x) { return std::asin(x); });
  ExpectClose("Acos", unit, Acos, [](double x) { return std::acos(x); });

  const std::vector<Sweep> line = {{"everywhere", Range(1e-38f, 3e38f, 50000, true)},
                                   {"around 1", Range(-4.0f, 4.0f, 100000, false)}};
  ExpectClose("Atan", line, Atan, [](double x) { return std::atan(x); });

  // Atan2 over a grid of both signs and many scales, so every octant and the ratio's extremes are covered.
  const std::vector<float> axis = Range(1e-20f, 1e20f, 300, true);
  int64_t worst = 0;
  float worstY = 0.0f, worstX = 0.0f;
  for (float y : axis) {
    for (float x : axis) {
      const int64_t u = UlpsApart(Atan2(y, x), static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))));
      if (u > worst) worst = u, worstY = y, worstX = x;
    }
  }
  EXPECT_LE(worst, kMaxUlps) << "Atan2(" << worstY << ", " << worstX << ")";
}

// Exactly the reference for zeros (their sign too), infinities and NaN; within kMaxUlps otherwise.
bool Matches(float ours, double reference) {
  const float r = static_cast<float>(reference);
  if (std::isnan(r) || std::isinf(r) || r == 0.0f) return SameFloat(ours, r);
  return std::signbit(ours) == std::signbit(r) && UlpsApart(ours, r) <= kMaxUlps;
}

TEST(DetMath, EdgeValuesAreTheLibrarys) {
  // Signed zeros, infinities, NaN and the ends of the inverse functions' domains, as std:: has them.
  const float specials[] = {0.0f, -0.0f, 1.0f, -1.0f, kInf, -kInf, kNaN, 1.0000001f, -1.0000001f,
                            std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::max()};
  for (float v : specials) {
    const double d = v;
    EXPECT_TRUE(Matches(Sin(v), std::sin(d))) << "Sin(" << v << ") = " << Sin(v);
    EXPECT_TRUE(Matches(Cos(v), std::cos(d))) << "Cos(" << v << ") = " << Cos(v);
    EXPECT_TRUE(Matches(Tan(v), std::tan(d))) << "Tan(" << v << ") = " << Tan(v);
    EXPECT_TRUE(Matches(Asin(v), std::asin(d))) << "Asin(" << v << ") = " << Asin(v);
    EXPECT_TRUE(Matches(Acos(v), std::acos(d))) << "Acos(" << v << ") = " << Acos(v);
    EXPECT_TRUE(Matches(Atan(v), std::atan(d))) << "Atan(" << v << ") = " << Atan(v);
  }
  const float quadrantCases[] = {0.0f, -0.0f, 1.0f, -1.0f, kInf, -kInf, kNaN, 1e-30f, -1e30f};
  for (float y : quadrantCases) {
    for (float x : quadrantCases) {
      const double reference = std::atan2(static_cast<double>(y), static_cast<double>(x));
      EXPECT_TRUE(Matches(Atan2(y, x), reference))
          << "Atan2(" << y << ", " << x << ") = " << Atan2(y, x) << ", not " << static_cast<float>(reference);
    }
  }
}

TEST(DetMath, SlerpTakesGlmsStepsOnOurTrigonometry) {
  // The short way round (a negative dot flips one end), the near-equal linear branch, and ordinary turns.
  struct Case {
    Quat a, b;
    float t;
  };
  const Quat q = Euler(10, 20, 30);
  const Case cases[] = {{QuatIdentity(), Euler(0, 90, 0), 0.25f}, {Euler(0, 10, 0), Euler(0, 350, 0), 0.5f},
                        {q, -Euler(40, -20, 5), 0.7f},          {q, Euler(10.0001f, 20, 30), 0.5f},
                        {q, q, 0.3f},                           {Euler(0, 0, 0), Euler(0, 179, 0), 1.5f}};
  for (const Case& c : cases) {
    const Quat ours = SlerpUnclamped(c.a, c.b, c.t);
    const Quat theirs = glm::normalize(glm::slerp(c.a, c.b, c.t));
    EXPECT_NEAR(ours.w, theirs.w, 2e-6f);
    EXPECT_NEAR(ours.x, theirs.x, 2e-6f);
    EXPECT_NEAR(ours.y, theirs.y, 2e-6f);
    EXPECT_NEAR(ours.z, theirs.z, 2e-6f);
  }
}

std::string LibraryText(float v) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

TEST(DetMath, ShortestTextIsToCharsText) {
  struct Case {
    float v;
    const char* text;
  };
  // Each form: whole numbers written out exactly, the fixed/scientific choice on length, both signs.
  const Case cases[] = {{50.0f, "50"},           {0.1f, "0.1"},         {-2.5f, "-2.5"},    {1e10f, "1e+10"},
                        {123456792.0f, "123456792"}, {3.0e11f, "3e+11"}, {1e-5f, "1e-05"},  {0.001f, "0.001"},
                        {316676276224.0f, "316676276224"}, {-0.0f, "-0"},  {0.0f, "0"},     {kInf, "inf"},
                        {-kInf, "-inf"},         {kNaN, "nan"},         {3.4028235e38f, "3.4028235e+38"},
                        {1.4e-45f, "1e-45"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ShortestText(c.v), c.text);
    EXPECT_EQ(LibraryText(c.v), c.text) << "the library itself";
  }

  // Every power of two and its neighbours (the uneven spacing there picks the farther candidate), and a
  // spread of bit patterns over every exponent.
  std::vector<float> values;
  for (int e = -149; e <= 127; ++e) {
    const uint32_t p = std::bit_cast<uint32_t>(std::ldexp(1.0f, e));
    for (int d = -3; d <= 3; ++d) values.push_back(std::bit_cast<float>(p + static_cast<uint32_t>(d)));
  }
  uint32_t state = 12345;
  for (int i = 0; i < 100000; ++i) {
    state = state * 1664525u + 1013904223u;
    values.push_back(std::bit_cast<float>(state));
  }
  int wrong = 0;
  for (float v : values) {
    if (!std::isfinite(v)) continue;
    const std::string ours = ShortestText(v), theirs = LibraryText(v);
    if (ours != theirs && ++wrong <= 5) ADD_FAILURE() << std::hexfloat << v << ": " << ours << ", not " << theirs;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
