#pragma once
// What the window tests need around the game: child processes with a time limit, a private X server
// (Xvfb on a display number it picks itself), and the PPM images the game and ImageMagick write.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace wintest {

// The full path of an executable on PATH, or empty.
std::string FindProgram(const std::string& name);

struct ProcessOptions {
  std::vector<std::string> argv;
  std::map<std::string, std::string> setEnv;  // added to (or replacing in) this process's environment
  std::vector<std::string> unsetEnv;
  std::filesystem::path cwd;  // empty: this process's
  std::filesystem::path stdoutFile, stderrFile;  // empty: /dev/null
};

class Process {
 public:
  Process() = default;
  ~Process();  // kills a child still running
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // False with the reason in `error` when the program cannot be started.
  bool Start(const ProcessOptions& options, std::string& error);
  // The exit code once the child has ended within `limit`; -1 after killing it at the limit; 128 + signal
  // when a signal ended it.
  int Wait(std::chrono::milliseconds limit);
  bool Running();
  void Kill();
  pid_t pid() const { return _pid; }

 private:
  pid_t _pid = -1;
  int _status = 0;
  bool _done = false;
};

// Runs to the end (or the limit) and returns the exit code; stdout and stderr land in `out`.
int RunProgram(const ProcessOptions& options, std::chrono::milliseconds limit, std::string& out);

// An Xvfb of our own. Xvfb chooses a free display itself (-displayfd), so parallel runs never collide.
class XServer {
 public:
  ~XServer();
  bool Start(int width, int height, std::string& error);
  void Stop();
  const std::string& display() const { return _display; }  // ":N"

 private:
  Process _process;
  std::string _display;
};

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top first
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Reads a binary PPM (P6, 8 or 16 bits a channel); false when the file is missing or malformed.
bool ReadPpm(const std::filesystem::path& path, Image& out);
// Distinct colours, to tell a drawn frame from a cleared one.
int DistinctColours(const Image& image);
// Share of pixels where some channel differs by more than `threshold`; 1 when the sizes differ.
double DifferentShare(const Image& a, const Image& b, int threshold = 24);

// Polls `done` every few milliseconds until it holds or `limit` passes.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

std::string ReadFile(const std::filesystem::path& path);

// Asks the window `windowId` on `display` to close, as a window manager's close button does (the
// WM_DELETE_WINDOW message); false with the reason when it cannot be sent.
bool AskWindowToClose(const std::string& display, unsigned long windowId, std::string& error);

}  // namespace wintest
