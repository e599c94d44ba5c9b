/*
 * Runs child programs and a virtual X server under time limits, and reads and compares the images
 * they leave behind. Process holds one child: Start fills its pid, Running collects the exit
 * status without blocking, and Wait and Kill both repeat Running through PollUntil. RunProgram
 * wraps a Process for a single captured run, while XServer keeps one alive and learns its display
 * name through a pipe. ReadPpm fills the Image that DistinctColours and DifferentShare measure,
 * and AskWindowToClose talks to a display by name over its own connection.
 */
#include "window/WindowTestSupport.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace wintest {

namespace fs = std::filesystem;
using namespace std::chrono;

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty PATH entry, as in "/bin::/usr/bin", means the current directory.
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

Process::~Process() { Kill(); }

bool Process::Start(const ProcessOptions& options, std::string& error) {
  if (options.argv.empty()) return error = "nothing to run", false;
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string kv = *e;
    const size_t eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // Removals come before additions, so a name in both lists ends up set.
  for (const std::string& name : options.unsetEnv) env.erase(name);
  for (const auto& [k, v] : options.setEnv) env[k] = v;
  // Under the sanitizers a window's process ends with leaks reported inside the system's GL driver and
  // D-Bus (some from driver modules already unloaded, so no suppression can name them); our own code's
  // leaks are checked by the in-process tests.
  std::string& asan = env["ASAN_OPTIONS"];
  // Appended rather than assigned, so options already in the environment stay: "a=1" becomes
  // "a=1:detect_leaks=0".
  asan += std::string(asan.empty() ? "" : ":") + "detect_leaks=0";
  std::vector<std::string> envText;
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  // These arrays only point into envText and args, so neither may change or go away before
  // posix_spawn returns.
  std::vector<char*> envp, argv;
  for (std::string& s : envText) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = options.argv;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const std::string out = options.stdoutFile.empty() ? "/dev/null" : options.stdoutFile.string();
  const std::string err = options.stderrFile.empty() ? "/dev/null" : options.stderrFile.string();
  // Each stream gets its own open and therefore its own file offset; naming one file for both
  // would make them overwrite each other.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The directory change follows the redirections, so relative output paths start from this
  // process's directory, while a relative argv[0] is looked up from cwd.
  if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());
  // posix_spawn does not search PATH, so argv[0] has to be a path such as FindProgram returns.
  const int rc = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // The pid is unspecified after a failed spawn; -1 makes Running, Wait and Kill treat the
    // object as having no child.
    _pid = -1;
    return error = "cannot start " + options.argv[0] + ": " + std::strerror(rc), false;
  }
  _done = false;
  return true;
}

bool Process::Running() {
  if (_pid < 0 || _done) return false;
  // A successful waitpid reaps the child and frees its pid for reuse, so _done stops later calls
  // from waiting on or signalling that number again.
  if (::waitpid(_pid, &_status, WNOHANG) == _pid) _done = true;
  return !_done;
}

int Process::Wait(milliseconds limit) {
  if (_pid < 0) return -1;
  const bool ended = PollUntil([this] { return !Running(); }, limit);
  if (!ended) {
    Kill();
    return -1;
  }
  if (WIFEXITED(_status)) return WEXITSTATUS(_status);
  // A child ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(_status)) return 128 + WTERMSIG(_status);
  return -1;
}

void Process::Kill() {
  // Running also reaps a child that has just ended, so no signal goes to a finished one.
  if (_pid < 0 || !Running()) return;
  ::kill(_pid, SIGTERM);
  // The child has two seconds to end after SIGTERM. SIGKILL cannot be caught, which is why the
  // wait after it may block.
  if (!PollUntil([this] { return !Running(); }, milliseconds(2000))) {
    ::kill(_pid, SIGKILL);
    ::waitpid(_pid, &_status, 0);
    _done = true;
  }
}

int RunProgram(const ProcessOptions& options, milliseconds limit, std::string& out) {
  ProcessOptions o = options;
  const fs::path log = fs::temp_directory_path() / ("throng-wintest-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(steady_clock::now().time_since_epoch().count()));
  if (o.stdoutFile.empty()) o.stdoutFile = log.string() + ".out";
  if (o.stderrFile.empty()) o.stderrFile = log.string() + ".err";
  Process p;
  std::string error;
  if (!p.Start(o, error)) {
    out = error;
    return -1;
  }
  const int code = p.Wait(limit);
  // All of stdout comes first, then all of stderr, whatever order they were written in. After a
  // timeout this still returns what the child wrote before it was killed.
  out = ReadFile(o.stdoutFile) + ReadFile(o.stderrFile);
  std::error_code ec;
  // Tests the caller's options, since the paths in o are filled by now; only temporary files are
  // removed.
  if (options.stdoutFile.empty()) fs::remove(o.stdoutFile, ec);
  if (options.stderrFile.empty()) fs::remove(o.stderrFile, ec);
  return code;
}

XServer::~XServer() { Stop(); }

bool XServer::Start(int width, int height, std::string& error) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) return error = "Xvfb is not installed", false;
  int fds[2];
  if (::pipe(fds) != 0) return error = "no pipe for Xvfb's display number", false;
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  ProcessOptions o;
  // The write end stays inheritable, so its number means the same pipe inside Xvfb.
  o.argv = {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0",
            std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"};
  // This process's write end is closed next, whether or not the start worked; left open, it would
  // keep read from seeing end of file when Xvfb quits.
  const bool started = _process.Start(o, error);
  ::close(fds[1]);
  if (!started) {
    ::close(fds[0]);
    return false;
  }
  // Xvfb writes the display number once it accepts clients.
  std::string number;
  const auto deadline = steady_clock::now() + seconds(15);
  while (steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) {
      // A quiet 100 ms is normal during startup, so waiting goes on only while the server lives.
      if (!_process.Running()) break;
      continue;
    }
    char buf[32];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty()) {
    _process.Kill();
    return error = "Xvfb did not report a display within 15 s", false;
  }
  _display = ":" + number;
  return true;
}

void XServer::Stop() { _process.Kill(); }

namespace {
// The next header token of a PPM, skipping blanks and comments.
bool Token(std::istream& in, std::string& out) {
  out.clear();
  int c = in.get();
  while (c != EOF) {
    if (c == '#') {
      while (c != EOF && c != '\n') c = in.get();
    } else if (!std::isspace(c)) {
      break;
    }
    c = in.get();
  }
  // Also consumes the one blank that ends the token. After maxval the stream therefore stands on
  // the first pixel byte.
  while (c != EOF && !std::isspace(c)) {
    out.push_back(static_cast<char>(c));
    c = in.get();
  }
  return !out.empty();
}
}  // namespace

bool ReadPpm(const fs::path& path, Image& out) {
  std::ifstream in(path, std::ios::binary);
  std::string magic, w, h, maxval;
  if (!in || !Token(in, magic) || magic != "P6" || !Token(in, w) || !Token(in, h) || !Token(in, maxval)) return false;
  out.width = std::atoi(w.c_str());
  out.height = std::atoi(h.c_str());
  const int max = std::atoi(maxval.c_str());
  if (out.width <= 0 || out.height <= 0 || max <= 0 || max > 65535) return false;
  const size_t count = static_cast<size_t>(out.width) * out.height * 3;
  out.rgb.resize(count);
  if (max < 256) {
    in.read(reinterpret_cast<char*>(out.rgb.data()), static_cast<std::streamsize>(count));
  } else {
    std::vector<uint8_t> wide(count * 2);
    in.read(reinterpret_cast<char*>(wide.data()), static_cast<std::streamsize>(wide.size()));
    // Wide samples are stored high byte first and scaled to 0..255: bytes 0x80 0x00 with max 65535
    // give 32768 * 255 / 65535 = 127.
    for (size_t i = 0; i < count; ++i) out.rgb[i] = static_cast<uint8_t>(((wide[2 * i] << 8) | wide[2 * i + 1]) * 255 / max);
  }
  // A file shorter than its header promises fails the read and returns false, though out has
  // already been resized.
  return static_cast<bool>(in);
}

int DistinctColours(const Image& image) {
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    seen.insert((uint32_t(image.rgb[i]) << 16) | (uint32_t(image.rgb[i + 1]) << 8) | image.rgb[i + 2]);
  return static_cast<int>(seen.size());
}

double DifferentShare(const Image& a, const Image& b, int threshold) {
  if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 1.0;
  size_t differing = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(a.rgb[i + c]) - int(b.rgb[i + c])) > threshold) {
        ++differing;
        // A pixel counts once however many channels differ, so 2 differing pixels of 8 give 0.25.
        break;
      }
  return static_cast<double>(differing) / static_cast<double>(a.rgb.size() / 3);
}

bool PollUntil(const std::function<bool()>& done, milliseconds limit) {
  const auto deadline = steady_clock::now() + limit;
  while (!done()) {
    // The condition is tested before the clock, so even a zero limit checks it once.
    if (steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened yields an empty string, just like an empty file.
  s << in.rdbuf();
  return s.str();
}

bool AskWindowToClose(const std::string& display, unsigned long windowId, std::string& error) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return error = "cannot open the display " + display, false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = windowId;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With no event mask the server delivers the event to the client that created the window.
  const Status sent = XSendEvent(d, windowId, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  if (!sent) return error = "the close request was not sent", false;
  return true;
}

}  // namespace wintest
