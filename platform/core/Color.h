#pragma once
// Colours: Color in floats (0..1) for rendering and UI, Color32 in bytes as designers write them.
#include <cstdint>
#include <string>

namespace eng {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  bool operator==(const Color&) const = default;
};

struct Color32 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color32&) const = default;
  Color ToColor() const { return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  static Color32 From(const Color& c);
};

// "#RRGGBB" or "#RRGGBBAA"; false when the text is not such a colour.
bool ParseHexColor(const std::string& text, Color32& out);
std::string ToHex(const Color32& c);

}  // namespace eng
