/*
 * Passes each line to stderr, then to the log file if one is open, then to the sinks in the order
 * they were added, all before Write returns. The three level functions go through Write, and the
 * settings it reads live in one shared state. LogCapture is itself a sink, registered for exactly
 * as long as the object lives.
 */
#include "platform/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace eng {
namespace {
struct LogState {
  std::map<int, Log::Sink> sinks;
  // Ids only count up and are not reused, so removing an old id cannot hit a newer sink.
  int nextId = 1;
  bool console = true;
  std::FILE* file = nullptr;
  std::string filePath;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
  static LogState state;
  return state;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // The copy gives the text the terminating null that %s needs and a string_view may lack.
  LogLine line{level, std::string(text)};
  if (s.console) std::fprintf(stderr, "%s%s\n", Prefix(level), line.text.c_str());
  if (s.file && (std::fprintf(s.file, "%s%s\n", Prefix(level), line.text.c_str()) < 0 || std::fflush(s.file) != 0)) {
    // Said once, then the log goes on on the console and to the sinks only.
    std::fprintf(stderr, "throng: cannot write the log file '%s' (%s); logging to the console only\n",
                 s.filePath.c_str(), std::strerror(errno));
    std::fclose(s.file);
    s.file = nullptr;
  }
  // A sink may remove itself while being called; iterate over a copy of the ids.
  std::vector<int> ids;
  for (auto& [id, sink] : s.sinks) ids.push_back(id);
  for (int id : ids) {
    // Looked up again because an earlier sink may have removed this one; a sink added meanwhile is
    // not in ids and starts with the next line.
    auto it = s.sinks.find(id);
    if (it != s.sinks.end()) it->second(line);
  }
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  const int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }

bool Log::SetFile(const std::string& path, std::string* error) {
  LogState& s = State();
  // Non-blocking: opening a FIFO for writing would otherwise wait for a reader for ever.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0644);
  struct stat st;
  std::string why;
  // An empty why means success so far. Regular files and character devices such as /dev/null pass;
  // a FIFO that already has a reader opens, but is refused here.
  if (fd < 0)
    why = std::strerror(errno);
  else if (::fstat(fd, &st) != 0)
    why = std::strerror(errno);
  else if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode))
    why = "not a file";
  // On success the stream owns fd and fclose will close it; on failure fd is still ours, hence the
  // close below.
  std::FILE* f = why.empty() ? ::fdopen(fd, "w") : nullptr;
  if (!f) {
    if (why.empty()) why = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    if (error) *error = why;
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The old file is given up only now that the new one is open, so a failed call leaves the
  // current one in use.
  if (s.file) std::fclose(s.file);
  s.file = f;
  s.filePath = path;
  return true;
}

// The sink captures this, so the object must stay at one address, and the destructor has to
// unregister it before _lines is gone.
LogCapture::LogCapture() {
  _id = Log::AddSink([this](const LogLine& line) { _lines.push_back(line); });
}
LogCapture::~LogCapture() { Log::RemoveSink(_id); }

// Matches the whole text exactly, without the level prefix; Contains is the one that accepts a
// fragment.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : _lines) n += (l.text == text) ? 1 : 0;
  return n;
}
int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& l : _lines) n += (l.level == level) ? 1 : 0;
  return n;
}
bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : _lines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}
std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  for (const auto& l : _lines) out.push_back(l.text);
  return out;
}

}  // namespace eng
