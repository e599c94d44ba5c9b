#pragma once
// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file beside the target, is
// flushed to disk and renamed over the target, so whatever happens the target holds the old or the new text.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

enum class FileReadStatus { Ok, Missing, Failed };

class AtomicFile {
 public:
  // Reads the whole file into `text`. A file larger than `maxBytes` fails, and so does anything that is not a
  // regular file (a FIFO, a device, a folder), without waiting on it. On failure `error` says why.
  static FileReadStatus Read(const std::string& path, std::string& text, std::string& error,
                             size_t maxBytes = 16u << 20);
  // Creates missing folders on the way. On failure the target is untouched and `error` says why.
  static bool Write(const std::string& path, std::string_view text, std::string& error);
  // Moves a file that could not be used out of the way as "<path>.broken-<UTC timestamp>" (with a counter if
  // that name is taken). Returns the new path, or "" with `error` set.
  static std::string KeepAside(const std::string& path, std::string& error);
  // Deletes temporary files that writers which died mid-write left beside `path`.
  static void RemoveStaleTemporaries(const std::string& path);
  static bool MakeFolders(const std::string& folder, std::string& error);
};

}  // namespace eng
