/*
 * Maps sprite names to built-in shapes through one table, which also supplies the list of known
 * names, so lookup and list cannot drift apart. Both are built on first use and then shared by
 * reference.
 */
#include "platform/ui/ImageShape.h"

#include <utility>

namespace eng {

namespace {
const std::vector<std::pair<std::string, ImageShape>>& Table() {
  static const std::vector<std::pair<std::string, ImageShape>> table = {
      {"rect", ImageShape::Rect},         {"round", ImageShape::Round},     {"pill", ImageShape::Pill},
      {"circle", ImageShape::Circle},     {"play", ImageShape::Play},       {"pause", ImageShape::Pause},
      {"next", ImageShape::Next},         {"restart", ImageShape::Restart}, {"home", ImageShape::Home},
      {"settings", ImageShape::Settings}, {"sound", ImageShape::Sound},     {"soundOff", ImageShape::SoundOff},
      {"music", ImageShape::Music},       {"close", ImageShape::Close},     {"target", ImageShape::Target},
      {"agent", ImageShape::Agent},       {"star", ImageShape::Star}};
  return table;
}
}  // namespace

ImageShape ImageShapeOf(const std::string& sprite) {
  // An empty name is a plain rectangle, while a name not in the table, including one in different
  // case such as "Play", gives Unknown.
  if (sprite.empty()) return ImageShape::Rect;
  for (const auto& [name, shape] : Table())
    if (name == sprite) return shape;
  return ImageShape::Unknown;
}

// Rests on the order of the enum: an icon's value has to lie from Play up to, but not including,
// Unknown.
bool IsIcon(ImageShape shape) { return shape >= ImageShape::Play && shape < ImageShape::Unknown; }

const std::vector<std::string>& ImageShapeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& entry : Table()) out.push_back(entry.first);
    return out;
  }();
  return names;
}

}  // namespace eng
