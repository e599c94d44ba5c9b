/*
 * Ties the settings text to one file in the data folder, with the path worked out anew in each
 * call and the file work left to AtomicFile.
 */
#include "platform/storage/FileSettingsBackend.h"

#include "platform/storage/DataFolder.h"

namespace eng {

std::string FileSettingsBackend::Where() const { return DataFolder::FilePath(kFileName); }

FileReadStatus FileSettingsBackend::Load(std::string& text, std::string& error) {
  const std::string path = Where();
  // No folder counts as nothing stored yet, so reading starts from defaults; Store is where the
  // lack becomes an error.
  if (path.empty()) return FileReadStatus::Missing;
  AtomicFile::RemoveStaleTemporaries(path);
  return AtomicFile::Read(path, text, error);
}

bool FileSettingsBackend::Store(const std::string& text, std::string& error) {
  const std::string path = Where();
  if (path.empty()) {
    error = "no user data folder (set HOME, XDG_DATA_HOME or THRONG_DATA_DIR)";
    return false;
  }
  return AtomicFile::Write(path, text, error);
}

std::string FileSettingsBackend::KeepBroken(std::string& error) {
  const std::string path = Where();
  if (path.empty()) return {};
  return AtomicFile::KeepAside(path, error);
}

}  // namespace eng
