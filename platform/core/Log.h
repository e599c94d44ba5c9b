#pragma once
// Plain text log lines at three levels. Sinks receive every line; the console sink is installed by default,
// tests add a capture sink to read what the game logged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  using Sink = std::function<void(const LogLine&)>;
  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // The console sink writes to stderr; a run with --log FILE also writes to the file.
  static void SetConsoleEnabled(bool enabled);
  // Also writes every line to `path` (truncated). False, with the reason in `error`, when it cannot be
  // opened for writing; a later failed write is said once on the console and the file dropped.
  static bool SetFile(const std::string& path, std::string* error = nullptr);
};

// Records every line logged while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return _lines; }
  int Count(std::string_view text) const;
  int Count(LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  std::vector<std::string> Texts() const;
  void Clear() { _lines.clear(); }

 private:
  std::vector<LogLine> _lines;
  int _id;
};

}  // namespace eng
