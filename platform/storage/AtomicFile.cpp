/*
 * Replaces files whole: Write fills a temporary file beside the target, flushes it and renames it
 * over the target, so a reader that opens the path gets the old contents or the new, not a
 * mixture. Read tells a missing file from a failed read and limits the size. KeepAside moves a
 * file to a time-stamped name, and RemoveStaleTemporaries uses the pid in each temporary's name to
 * delete those of dead writers.
 */
#include "platform/storage/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace eng {
namespace {

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// "data/save.json" gives "data", "/save.json" gives "/", and "save.json" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary names carry the writer's pid so leftovers of dead writers can be told from live ones.
std::string TempPrefix(const std::string& path) { return path + ".tmp-"; }

bool WriteAll(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Not reported to the callers: their rename has already happened.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing and KeepAside will not
  // rename over it.
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

FileReadStatus AtomicFile::Read(const std::string& path, std::string& text, std::string& error,
                                size_t maxBytes) {
  // A failure partway through reading can leave partial text, so callers should use it only after
  // Ok.
  text.clear();
  // Without O_NONBLOCK opening a FIFO waits for a writer; what is not a regular file is refused below anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return FileReadStatus::Missing;
    error = Errno("cannot open");
    return FileReadStatus::Failed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    ::close(fd);
    return FileReadStatus::Failed;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = "larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return FileReadStatus::Failed;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Errno("cannot read");
      ::close(fd);
      return FileReadStatus::Failed;
    }
    if (n == 0) break;
    // The file may grow after its size was taken, so the limit is checked again for each block.
    if (text.size() + static_cast<size_t>(n) > maxBytes) {
      error = "larger than " + std::to_string(maxBytes) + " bytes";
      ::close(fd);
      return FileReadStatus::Failed;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return FileReadStatus::Ok;
}

bool AtomicFile::MakeFolders(const std::string& folder, std::string& error) {
  if (folder.empty()) {
    error = "no folder";
    return false;
  }
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Searching from pos + 1 skips a leading slash: "/a/b" yields "/a", then "/a/b".
    pos = folder.find('/', pos + 1);
    partial = folder.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
      error = Errno(("cannot create folder " + partial).c_str());
      return false;
    }
  }
  // mkdir also reports EEXIST for a plain file of that name, so the final path is checked to be a
  // folder.
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = folder + " is not a folder";
    return false;
  }
  return true;
}

bool AtomicFile::Write(const std::string& path, std::string_view text, std::string& error) {
  const std::string folder = FolderOf(path);
  if (!MakeFolders(folder, error)) return false;

  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // The pid separates processes, the counter separates calls within one.
    temp = TempPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    // O_EXCL refuses an existing name, so no other writer's file is overwritten; the next attempt
    // uses the next counter value.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = Errno(("cannot create " + temp).c_str());
    return false;
  }
  if (!WriteAll(fd, text)) {
    // The message is built before close and unlink, which may change errno.
    error = Errno(("cannot write " + temp).c_str());
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  // Data must reach the disk before the rename, or a crash could leave the final name on
  // incomplete contents.
  if (::fsync(fd) != 0) {
    error = Errno(("cannot flush " + temp).c_str());
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  // Some file systems report a delayed write error only here, so the old file is not replaced
  // until close succeeds.
  if (::close(fd) != 0) {
    error = Errno(("cannot close " + temp).c_str());
    ::unlink(temp.c_str());
    return false;
  }
  // Both names are in the same folder, which lets rename replace the target in one step.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = Errno(("cannot rename " + temp + " to " + path).c_str());
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

std::string AtomicFile::KeepAside(const std::string& path, std::string& error) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = path + ".broken-" + stamp;
  std::string target = base;
  // The stamp counts whole seconds, so further copies within one second get "-2", "-3" and so on
  // up to "-1000".
  for (int n = 2; Exists(target); ++n) {
    if (n > 1000) {
      error = "too many kept copies named " + base;
      return {};
    }
    target = base + "-" + std::to_string(n);
  }
  if (::rename(path.c_str(), target.c_str()) != 0) {
    error = Errno(("cannot rename to " + target).c_str());
    return {};
  }
  SyncFolder(FolderOf(path));
  return target;
}

void AtomicFile::RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = BaseOf(TempPrefix(path));
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    char* end = nullptr;
    // For "save.json.tmp-812-3" the rest is "812-3": parsing yields 812 and must stop at the dash,
    // otherwise the name is not one Write makes.
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (pid <= 0 || end == rest.c_str() || *end != '-') continue;
    // Another thread of this process may still be writing its temporary.
    if (pid == ::getpid()) continue;
    // Signal 0 sends nothing and only tests for the process. Only ESRCH shows it is gone; a
    // permission error means it exists.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // writer may still be alive
    ::unlink((folder + "/" + name).c_str());
  }
  ::closedir(dir);
}

}  // namespace eng
