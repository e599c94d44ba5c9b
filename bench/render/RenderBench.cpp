// The renderer at the default level's busiest moment, in a 720 x 1280 window (an upright phone) on Mesa's
// software GL (llvmpipe, under an Xvfb of our own), beside a window that is only cleared and swapped: the
// floor any frame pays. BM_GamePeakLoad is the level as played; BM_GameHundredAgents the same level with the
// crowd kept at 100 agents through Crawd.AddAgent, all of them firing.
//
//   bench_render --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Per frame: wall time (fps = frames per second), the main thread's CPU time (the benchmark's CPU column)
// and the whole process's CPU time (process_cpu, llvmpipe's raster threads included); x_floor is the frame's
// wall time over the floor's median.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "platform/app/GameDirector.h"
#include "platform/app/HeadlessFrontend.h"
#include "platform/app/Options.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneComponents.h"
#include "platform/storage/SettingsStore.h"

extern char** environ;

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr double kStep = 1.0 / 60.0;
constexpr uint64_t kSeed = 1;
constexpr int kMaxFrames = 60 * 120;  // two minutes of game time is more than a level

// An Xvfb that picks its own free display; stopped when the program ends.
class OwnXServer {
 public:
  ~OwnXServer() {
    if (_pid > 0) {
      ::kill(_pid, SIGTERM);
      ::waitpid(_pid, nullptr, 0);
    }
  }
  bool Start(std::string& error) {
    const std::string xvfb = Find("Xvfb");
    if (xvfb.empty()) return error = "Xvfb is not installed (package xvfb); the window benchmarks need it", false;
    int fds[2];
    if (::pipe(fds) != 0) return error = "no pipe for Xvfb", false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args = {xvfb,        "-displayfd", std::to_string(fds[1]), "-screen", "0", "720x1280x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      ::close(fds[0]);
      _pid = -1;
      return error = "Xvfb did not start", false;
    }
    std::string number;
    for (int tries = 0; tries < 150 && number.find('\n') == std::string::npos; ++tries) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[16];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (number.empty()) return error = "Xvfb reported no display", false;
    number.erase(number.find('\n'));
    display = ":" + number;
    return true;
  }
  std::string display;

 private:
  static std::string Find(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
      const size_t end = std::min(dirs.find(':', start), dirs.size());
      const std::string candidate = dirs.substr(start, end - start) + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
    return "";
  }
  pid_t _pid = -1;
};

// The window, its context and the renderer, made once for every benchmark of the program.
struct Window {
  OwnXServer x;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  eng::Renderer renderer;
  std::string error;
  std::string device;

  bool Open() {
    if (!x.Start(error)) return false;
    ::setenv("DISPLAY", x.display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return error = std::string("SDL: ") + SDL_GetError(), false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("Throng bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return error = std::string("no window: ") + SDL_GetError(), false;
    context = SDL_GL_CreateContext(window);
    if (!context) return error = std::string("no GL ES 3.0 context: ") + SDL_GetError(), false;
    SDL_GL_SetSwapInterval(0);  // the fastest the software rasteriser goes, not the display's rate
    if (!renderer.Init(error)) return false;
    device = renderer.DeviceName();
    return true;
  }
  ~Window() {
    if (context) {
      renderer.Shutdown();
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
};

Window* OpenWindow(std::string& error) {
  static std::unique_ptr<Window> w;
  static bool tried = false;
  if (!tried) {
    tried = true;
    w = std::make_unique<Window>();
    if (!w->Open()) {
      error = w->error;
      w.reset();
      return nullptr;
    }
  }
  if (!w) error = "the window could not be opened before";
  return w.get();
}

double ProcessCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

std::vector<double>& FloorFrameSeconds() {
  static std::vector<double> v;
  return v;
}

// Frames timed in a loop; the counters every render benchmark reports.
template <class Frame>
double TimeFrames(benchmark::State& state, Window& w, Frame&& frame) {
  const double cpu0 = ProcessCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    frame();
    SDL_GL_SwapWindow(w.window);
    w.Pump();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double frames = static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - cpu0) / frames * 1e3;
  state.SetLabel(w.device);
  return frames > 0 ? wall / frames : 0.0;
}

// The floor: an empty scene, so the renderer only clears the window; then the swap.
void BM_ClearAndSwap(benchmark::State& state) {
  std::string error;
  Window* w = OpenWindow(error);
  if (!w) return state.SkipWithError(error.c_str());
  eng::Runtime rt;
  const double perFrame = TimeFrames(state, *w, [&] {
    w->renderer.NewFrame(kWidth, kHeight, static_cast<float>(kStep));
    w->renderer.Draw(rt);
  });
  FloorFrameSeconds().push_back(perFrame);
  state.counters["draw_calls"] = w->renderer.stats().drawCalls;
  state.counters["triangles"] = w->renderer.stats().triangles;
}

struct Load {
  int meshes = 0;
  int agents = 0, enemies = 0, bullets = 0;
};

Load Measure(eng::Runtime& rt) {
  Load l;
  l.meshes = static_cast<int>(rt.FindObjectsOfType<eng::MeshRenderer>().size());
  for (eng::Collider* c : rt.FindObjectsOfType<eng::Collider>()) {
    const std::string& tag = c->gameObject().tag;
    l.agents += tag == "Player";
    l.enemies += tag == "Enemy";
    l.bullets += tag == "Bullet";
  }
  return l;
}

// Once the level runs, brings the crowd up to `agents` the way recruits join it.
void KeepCrowd(eng::Runtime& rt, int agents) {
  Crawd* crowd = Crawd::instance;
  eng::SceneObject* agent = rt.TemplateStore().FindByPath("Agent");
  if (agents <= 0 || !crowd || !agent || !GameManager::instance || !GameManager::instance->isGameStart) return;
  int live = 0;
  for (const auto& a : crowd->allPlayers) live += a ? 1 : 0;
  for (; live < agents; ++live)
    crowd->AddAgent(rt.Instantiate(*agent, crowd->transform().position(), crowd->transform().rotation()));
}

// The default game, seeded and played by the bot, stopped `frames` frames in (or at the level's end), with
// the crowd kept at `agents` when that is above 0.
bool PlayTo(eng::Runtime& rt, const eng::Options& options, int frames, const std::function<void(int)>& each,
            std::string& error, int agents = 0) {
  eng::SettingsStore::DeleteAll();  // always level 1
  eng::Random::InitState(kSeed);
  eng::LoadResult loaded = eng::SceneLoader::LoadSceneFile(eng::AssetsFolder() + "/scenes/Game.json");
  if (!loaded.ok) return error = "the game scene does not load: " + loaded.Message(), false;
  std::unique_ptr<eng::GameDirector> director = eng::CreateGameDirector();
  director->Begin(options);
  for (int f = 0; f < frames; ++f) {
    director->BeforeFrame();
    rt.Frame(kStep);
    director->AfterFrame();
    KeepCrowd(rt, agents);
    if (each) each(f);
    const GameManager* gm = GameManager::instance;
    if (gm && (gm->isWon || gm->isLost)) break;
  }
  return true;
}

// The level at the frame where the most meshes were on the road, drawn over and over: the renderer's
// peak load in the real game (agents, enemies, bullets, pickups, road pieces, pages).
void PeakLoad(benchmark::State& state, bool debugView, int agents) {
  std::string error;
  Window* w = OpenWindow(error);
  if (!w) return state.SkipWithError(error.c_str());
  static bool prepared = false;
  eng::Options options;
  options.headless = true;  // the director presses the pages' controls itself
  options.autoplay = true;
  options.seed = kSeed;
  options.levels = 1;
  if (!prepared) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "throng-bench-render";
    std::filesystem::remove_all(data);
    ::setenv("THRONG_DATA_DIR", data.c_str(), 1);
    eng::Log::SetConsoleEnabled(false);
    if (!eng::PrepareServices(options)) return state.SkipWithError("the game's services did not start");
    eng::Screen::SetSize(kWidth, kHeight);
    prepared = true;
  }
  static std::map<int, int> peakFrames;  // by crowd size
  int& peakFrame = peakFrames.try_emplace(agents, -1).first->second;
  if (peakFrame < 0) {
    eng::Runtime scout;
    int most = -1;
    if (!PlayTo(
            scout, options, kMaxFrames,
            [&](int f) {
              const int n = static_cast<int>(scout.FindObjectsOfType<eng::MeshRenderer>().size());
              if (n > most) {
                most = n;
                peakFrame = f + 1;
              }
            },
            error, agents))
      return state.SkipWithError(error.c_str());
  }
  eng::Runtime rt;
  if (!PlayTo(rt, options, peakFrame, nullptr, error, agents)) return state.SkipWithError(error.c_str());
  const Load load = Measure(rt);
  w->renderer.debugView = debugView;
  const double perFrame = TimeFrames(state, *w, [&] {
    w->renderer.NewFrame(kWidth, kHeight, static_cast<float>(kStep));
    w->renderer.Draw(rt);
  });
  w->renderer.debugView = false;
  const eng::RenderStats& s = w->renderer.stats();
  bench::SetCounters(state, {{"meshes", load.meshes},
                             {"agents", load.agents},
                             {"enemy_colliders", load.enemies},
                             {"bullets", load.bullets},
                             {"draw_calls", s.drawCalls},
                             {"triangles", s.triangles},
                             {"meshes_drawn", s.instances},
                             {"meshes_culled", s.culled},
                             {"game_seconds", peakFrame * kStep}});
  if (debugView) state.counters["debug_lines"] = s.debugLines;
  if (!FloorFrameSeconds().empty()) state.counters["x_floor"] = perFrame / bench::Median(FloorFrameSeconds());
}

void BM_GamePeakLoad(benchmark::State& state) { PeakLoad(state, false, 0); }
void BM_GameHundredAgents(benchmark::State& state) { PeakLoad(state, false, 100); }
void BM_GamePeakLoadDebugView(benchmark::State& state) { PeakLoad(state, true, 0); }

}  // namespace

BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GamePeakLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GameHundredAgents)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GamePeakLoadDebugView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
