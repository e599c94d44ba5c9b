#pragma once
#include <string>

namespace eng {
// Folder of the game's data: $THRONG_ASSETS, else assets/ beside the executable (or above it), else the
// source tree's assets/.
std::string AssetsFolder();
}  // namespace eng
