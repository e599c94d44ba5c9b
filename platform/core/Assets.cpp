/*
 * Looks for the data folder in the environment first, then upwards from the executable, and
 * otherwise returns a fallback fixed at build time without checking that it exists.
 */
#include "platform/core/Assets.h"

#include <cstdlib>
#include <filesystem>

namespace eng {

std::string AssetsFolder() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("THRONG_ASSETS"); env && *env) return env;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // The root itself is not tried: /opt/game/bin/app tries /opt/game/bin, /opt/game and /opt.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (fs::is_directory(dir / "assets" / "scenes", ec)) return (dir / "assets").string();
    }
  }
#ifdef THRONG_SOURCE_ASSETS
  return THRONG_SOURCE_ASSETS;
#else
  return "assets";
#endif
}

}  // namespace eng
