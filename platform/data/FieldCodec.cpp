#include "platform/data/FieldCodec.h"

namespace eng {
namespace detail {
bool ReadFloats(const Json& j, float* out, int n, LoadContext& ctx) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    ctx.Error("expected a list of " + std::to_string(n) + " numbers, got " + j.dump());
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) {
      ctx.Error("expected a list of " + std::to_string(n) + " numbers, got " + j.dump());
      return false;
    }
  }
  for (int i = 0; i < n; ++i) out[i] = j[static_cast<size_t>(i)].get<float>();
  return true;
}
}  // namespace detail

void FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    Color32 c;
    if (!ParseHexColor(j.get<std::string>(), c)) {
      ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
      return;
    }
    v = c.ToColor();
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float f[4] = {1, 1, 1, 1};
    if (!detail::ReadFloats(j, f, static_cast<int>(j.size()), ctx)) return;
    v = Color{f[0], f[1], f[2], f[3]};
    return;
  }
  ctx.Error("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got " + j.dump());
}

}  // namespace eng
