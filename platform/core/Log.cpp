#include "platform/core/Log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace eng {
namespace {
struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool console = true;
  std::unique_ptr<std::ofstream> file;
};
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
  LogLine line{level, std::string(text)};
  if (s.console) std::fprintf(stderr, "%s%s\n", Prefix(level), line.text.c_str());
  if (s.file) {
    *s.file << Prefix(level) << line.text << '\n';
    s.file->flush();
  }
  // A sink may remove itself while being called; iterate over a copy of the ids.
  std::vector<int> ids;
  for (auto& [id, sink] : s.sinks) ids.push_back(id);
  for (int id : ids) {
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

bool Log::SetFile(const std::string& path) {
  auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
  if (!*f) return false;
  State().file = std::move(f);
  return true;
}

LogCapture::LogCapture() {
  _id = Log::AddSink([this](const LogLine& line) { _lines.push_back(line); });
}
LogCapture::~LogCapture() { Log::RemoveSink(_id); }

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
