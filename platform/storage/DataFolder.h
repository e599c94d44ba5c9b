#pragma once
// Where the game keeps what it writes for the user (settings, cached remote values). Tests and tools point it
// somewhere else with SetOverride or the THRONG_DATA_DIR environment variable.
#include <string>
#include <string_view>

namespace eng {

class DataFolder {
 public:
  // The override if set, else $THRONG_DATA_DIR, else $XDG_DATA_HOME/throng, else ~/.local/share/throng.
  // Empty when no home folder can be found at all.
  static std::string Path();
  // An empty folder clears the override.
  static void SetOverride(std::string folder);
  // Path() joined with a file name; empty when Path() is.
  static std::string FilePath(std::string_view fileName);
};

}  // namespace eng
