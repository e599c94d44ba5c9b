/*
 * Checks numbers from JSON against the range of the C++ type that will hold them, and builds float
 * lists and colours on those checks, reporting a bad value to the load context instead of storing
 * it.
 */
#include "platform/data/FieldCodec.h"

#include <cmath>

namespace eng {
namespace detail {
bool NumberFits(const Json& j, bool integral, double lowest, double highest) {
  // Tested first because the JSON library also counts unsigned values as integers, and a very
  // large one would wrap as an int64_t. For an int field, 3000000000 is above the highest value
  // 2147483647 and is refused.
  if (j.is_number_unsigned()) return static_cast<double>(j.get<uint64_t>()) <= highest;
  if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();
    return static_cast<double>(v) >= lowest && static_cast<double>(v) <= highest;
  }
  if (integral) return false;
  const double v = j.get<double>();
  return std::isfinite(v) && v >= lowest && v <= highest;
}

bool ReadFloats(const Json& j, float* out, int n, LoadContext& ctx) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    ctx.Error("expected a list of " + std::to_string(n) + " numbers, got " + JsonText::Excerpt(j));
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const Json& e = j[static_cast<size_t>(i)];
    if (!e.is_number()) {
      ctx.Error("expected a list of " + std::to_string(n) + " numbers, got " + JsonText::Excerpt(j));
      return false;
    }
    if (!NumberFits(e, false, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max())) {
      ctx.Error(JsonText::Excerpt(e) + " does not fit a float");
      return false;
    }
  }
  // Written only after every element has passed, so a refused list leaves the output as it was.
  for (int i = 0; i < n; ++i) out[i] = j[static_cast<size_t>(i)].get<float>();
  return true;
}
}  // namespace detail

void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    Color32 c;
    if (!ParseHexColor(j.get<std::string>(), c)) {
      ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + JsonText::Excerpt(j));
      return;
    }
    v = c.ToColor();
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so the three-number list [0.2, 0.4, 0.6] gives alpha 1.
    float f[4] = {1, 1, 1, 1};
    if (!detail::ReadFloats(j, f, static_cast<int>(j.size()), ctx)) return;
    v = Color{f[0], f[1], f[2], f[3]};
    return;
  }
  ctx.Error("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got " + JsonText::Excerpt(j));
}

}  // namespace eng
