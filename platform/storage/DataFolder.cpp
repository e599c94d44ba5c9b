/*
 * Works out the user data folder afresh on each call, taking the first source that yields one, and
 * joins file names to it. The mutex guards just the override string, the one piece of state kept
 * here. An empty result means no source gave a folder, and it passes through to the joined path.
 */
#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace eng {
namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::string& Override() {
  static std::string folder;
  return folder;
}
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}
}  // namespace

std::string DataFolder::Path() {
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // The copy is made before the lock is released, so a concurrent SetOverride cannot change it.
    if (!Override().empty()) return Override();
  }
  if (std::string dir = Env("THRONG_DATA_DIR"); !dir.empty()) return dir;
  // The XDG rules say a relative value is to be ignored.
  if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/throng";
  if (std::string home = HomeFolder(); !home.empty()) return home + "/.local/share/throng";
  return {};
}

void DataFolder::SetOverride(std::string folder) {
  std::lock_guard<std::mutex> lock(Mutex());
  Override() = std::move(folder);
}

std::string DataFolder::FilePath(std::string_view fileName) {
  std::string dir = Path();
  if (dir.empty()) return {};
  // "/tmp/t" and "/tmp/t/" both give "/tmp/t/settings.json".
  if (dir.back() != '/') dir += '/';
  dir += fileName;
  return dir;
}

}  // namespace eng
