#pragma once
// The built-in shapes an Image can draw, named by its `sprite`: plain and rounded panels, circles and the
// interface's icons, all drawn by code so every page shares one look at any screen size.
#include <string>
#include <vector>

namespace eng {

enum class ImageShape {
  Rect,    // "" or "rect": the whole rectangle
  Round,   // "round": corners rounded by a quarter of the shorter side
  Pill,    // "pill": ends rounded by half the height
  Circle,  // "circle": the largest circle inside
  Play,    // icons, drawn in the largest square inside
  Pause,
  Next,
  Restart,
  Home,
  Settings,
  Sound,
  SoundOff,
  Music,
  Close,
  Target,  // enemies beaten
  Agent,   // one of the crowd
  Star,
  Unknown
};

// The shape a sprite name stands for; Unknown for a name that is none of them.
ImageShape ImageShapeOf(const std::string& sprite);
// Whether the shape is an icon (drawn in a square, not filling the rectangle).
bool IsIcon(ImageShape shape);
// Every name ImageShapeOf knows, for messages.
const std::vector<std::string>& ImageShapeNames();

}  // namespace eng
