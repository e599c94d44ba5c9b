/*
 * Plays the game with no window, one fixed step after another, until the director is finished, the
 * frames run out or a script fails. Startup has a set order: the script is loaded and checked, the
 * services are set up and the build scenes registered, then the start scene is loaded and the
 * director begun. Each frame then takes the director's input, the script's pointer on top of it
 * and the step itself, after which the director and the script look at the result.
 */
#include "platform/app/HeadlessFrontend.h"

#include <cstdio>
#include <filesystem>

#include "platform/adkit/AdKitSim.h"
#include "platform/app/GameDirector.h"
#include "platform/app/WindowScript.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneLoader.h"
#include "platform/net/Reachability.h"
#include "platform/net/RemoteConfig.h"
#include "platform/scene/GamePause.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/AtomicFile.h"

namespace eng {

namespace {
// The game's scenes by name and build index, from assets/scenes/scenes.json; the first is the start scene.
std::string gFirstScene;

// Stops at the first bad entry, with the entries before it already registered. The comma in
// `return error = ..., false` stores the message and then returns false.
bool RegisterBuildScenes(std::string& error) {
  const std::string folder = AssetsFolder() + "/scenes";
  const std::string listPath = folder + "/scenes.json";
  std::string text, why;
  if (AtomicFile::Read(listPath, text, why, 1u << 20) != FileReadStatus::Ok)
    return error = "cannot read " + listPath + (why.empty() ? "" : ": " + why), false;
  Json list;
  if (!JsonText::Parse(text, list, why)) return error = listPath + ": not valid JSON: " + why, false;
  if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
    return error = listPath + ": expected {\"scenes\": [{\"name\", \"index\", \"file\"}, ...]}", false;
  for (const Json& e : list["scenes"]) {
    // The index is tested as int64_t before it is narrowed to int below, so 4294967296 is refused
    // instead of wrapping to 0.
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string() || !e.contains("index") || !e["index"].is_number_integer() ||
        e["index"].get<int64_t>() < -1 || e["index"].get<int64_t>() > 100000)
      return error = listPath + ": every scene needs a name, an index (-1 to 100000) and a file", false;
    const std::string file = folder + "/" + e["file"].get<std::string>();
    if (!SceneManager::Register(e["name"].get<std::string>(), e["index"].get<int>(), file))
      return error = listPath + ": scene '" + e["name"].get<std::string>() + "' cannot be registered", false;
    // The first entry in the list wins, whatever its index says.
    if (gFirstScene.empty()) gFirstScene = file;
  }
  return true;
}
// A script's requests in a run without a window: its pointer presses the pages' controls (fed after the
// director's own input, for the frame it is meant for), and it has nothing to photograph.
class HeadlessScriptHost : public WindowScriptHost {
 public:
  explicit HeadlessScriptHost(Runtime& rt) : _rt(rt) {}
  void PointerDown(float x, float y) override { Set(true, x, y); }
  void PointerMove(float x, float y) override { Set(true, x, y); }
  void PointerUp(float x, float y) override { Set(false, x, y); }
  bool Shot(const std::string& file, std::string& error) override {
    error = "no picture of '" + file + "' without a window";
    return false;
  }
  void SetDebugView(bool) override {}
  bool FindControl(const std::string& op, float& x, float& y) override {
    return FindControlCentre(_rt, op, Screen::height(), x, y);
  }
  bool FindAdClose(float& x, float& y) override { return FindAdCloseCentre(Screen::height(), x, y); }
  bool AdShown() override { return AdKitSim::Screen().showing; }
  void Back() override {
    if (!GamePause::Ask(GamePause::Request::Back)) Log::Info("back: nothing to go back from");
  }
  void Away() override { GamePause::Ask(GamePause::Request::Away); }

  // Once a frame, after the director's input: a held pointer stays the script's until it is let go.
  void Feed() {
    // Until the script touches the pointer, and again after its release, the input the director
    // fed stands.
    if (!_driving) return;
    // The script counts y from the top and the input from the bottom: at height 960, y 100 is fed
    // as 860.
    Input::Feed(_down, _x, static_cast<float>(Screen::height()) - _y);
    // The release is fed once before the script lets go; clearing the flag in Set would drop that
    // last "up" state.
    if (!_down) _driving = false;
  }

 private:
  // Only one state is held, so the last call before the next Feed is the one that gets fed.
  void Set(bool down, float x, float y) {
    _driving = true;
    _down = down;
    _x = x;
    _y = y;
  }
  Runtime& _rt;
  bool _driving = false, _down = false;
  float _x = 0, _y = 0;
};
}  // namespace

// gFirstScene is filled by PrepareServices, which must run first; without it, or with an empty
// scene list, the fallback is Game.json.
std::string StartScenePath(const Options& options) {
  if (!options.scene.empty()) return options.scene;
  return gFirstScene.empty() ? AssetsFolder() + "/scenes/Game.json" : gFirstScene;
}

// The scene list is required even when --scene names a file of its own: an unreadable or malformed
// list ends the run here.
bool PrepareServices(const Options& options) {
  if (std::string why; !options.logFile.empty() && !Log::SetFile(options.logFile, &why)) {
    std::fprintf(stderr, "throng: cannot write the log file '%s': %s\n", options.logFile.c_str(), why.c_str());
    return false;
  }
  // Tests whether a seed was given, not its value, so --seed 0 is a fixed seed too.
  if (options.seed) Random::InitState(*options.seed);
  else Random::InitFromClock();
  std::string error;
  if (!RegisterBuildScenes(error)) {
    std::fprintf(stderr, "throng: %s\n", error.c_str());
    return false;
  }
  if (!options.remoteConfigUrl.empty()) RemoteConfig::SetUrlOverride(options.remoteConfigUrl);
  if (options.offline) Reachability::Force(NetworkReachability::NotReachable);
  return true;
}

int RunHeadless(const Options& options) {
  std::unique_ptr<WindowScript> script;
  if (!options.script.empty()) {
    std::string error;
    script = WindowScript::Load(options.script, error);
    // Bot and script would both feed the pointer in the same frame. A script without pointer steps
    // may run beside the bot.
    if (script && options.autoplay && script->usesPointer())
      error = "the script '" + options.script + "' moves the pointer, which the autoplay bot owns";
    if (!script || !error.empty()) {
      std::fprintf(stderr, "throng: %s\n", error.c_str());
      return 1;
    }
  }
  if (!PrepareServices(options)) return 1;
  Screen::SetSize(options.width, options.height);
  Runtime rt;
  const std::string scene = StartScenePath(options);
  // Loaded before the director exists, so its load watch cannot report this failure and the
  // message is printed here.
  LoadResult loaded = SceneLoader::LoadSceneFile(scene);
  if (!loaded.ok) {
    std::fprintf(stderr, "throng: the scene '%s' cannot be loaded:\n%s", scene.c_str(), loaded.Message().c_str());
    return 1;
  }
  std::unique_ptr<GameDirector> director = CreateGameDirector();
  director->Begin(options);
  HeadlessScriptHost host(rt);
  for (long long frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    director->BeforeFrame();
    // Must come between the director's input and the step, so that a held script pointer overrides
    // the bot's. What the script asks for after one frame reaches the game in the next.
    host.Feed();
    rt.Frame(options.dt);
    director->AfterFrame();
    if (script) {
      script->AfterFrame(host);
      // Tested before Finished, so a script error gives exit code 1 even on the frame that ends
      // the last level.
      if (!script->error().empty()) {
        std::fprintf(stderr, "throng: %s\n", script->error().c_str());
        return 1;
      }
    }
    if (director->Finished()) return director->ExitCode();
    // The cap counts frames: 216000 are an hour at the default 1/60 s, but six hours at --dt 0.1.
    // It does not apply once --frames or --levels is given.
    if (options.frames == 0 && options.levels == 0 && frame >= 60LL * 60 * 60) break;  // an hour of game time
  }
  return director->Finished() ? director->ExitCode() : 0;
}

}  // namespace eng
