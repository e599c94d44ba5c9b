/*
 * Converts colours between floats, bytes and hex text; ToHex writes all eight digits, alpha
 * included, so ParseHexColor reads its text back to the same bytes.
 */
#include "platform/core/Color.h"

#include <cmath>
#include <cstdio>

namespace eng {

Color32 Color32::From(const Color& c) {
  // Clamps before scaling, then rounds to nearest: 0.5 gives 127.5 and so 128, where a bare cast
  // would give 127.
  auto b = [](float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<uint8_t>(std::lround(v * 255.0f));
  };
  return Color32{b(c.r), b(c.g), b(c.b), b(c.a)};
}

bool ParseHexColor(const std::string& text, Color32& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Alpha starts at 255, so the seven-character form, which fills only three entries, comes out
  // opaque.
  unsigned v[4] = {0, 0, 0, 255};
  const size_t n = (text.size() - 1) / 2;
  for (size_t i = 0; i < n; ++i) {
    unsigned x = 0;
    for (size_t k = 0; k < 2; ++k) {
      const char ch = text[1 + i * 2 + k];
      unsigned d;
      if (ch >= '0' && ch <= '9') d = static_cast<unsigned>(ch - '0');
      else if (ch >= 'a' && ch <= 'f') d = static_cast<unsigned>(ch - 'a' + 10);
      else if (ch >= 'A' && ch <= 'F') d = static_cast<unsigned>(ch - 'A' + 10);
      else return false;
      x = x * 16 + d;
    }
    v[i] = x;
  }
  // Written only once every digit has passed, so a failed parse leaves out untouched.
  out = Color32{static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
                static_cast<uint8_t>(v[3])};
  return true;
}

std::string ToHex(const Color32& c) {
  char buf[10];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return buf;
}

}  // namespace eng
