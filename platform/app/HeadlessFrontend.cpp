#include "platform/app/HeadlessFrontend.h"

#include <cstdio>
#include <filesystem>

#include "platform/app/GameDirector.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneLoader.h"
#include "platform/net/Reachability.h"
#include "platform/net/RemoteConfig.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/AtomicFile.h"

namespace eng {

namespace {
// The game's scenes by name and build index, from assets/scenes/scenes.json; the first is the start scene.
std::string gFirstScene;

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
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
        !e["file"].is_string() || !e.contains("index") || !e["index"].is_number_integer() ||
        e["index"].get<int64_t>() < -1 || e["index"].get<int64_t>() > 100000)
      return error = listPath + ": every scene needs a name, an index (-1 to 100000) and a file", false;
    const std::string file = folder + "/" + e["file"].get<std::string>();
    if (!SceneManager::Register(e["name"].get<std::string>(), e["index"].get<int>(), file))
      return error = listPath + ": scene '" + e["name"].get<std::string>() + "' cannot be registered", false;
    if (gFirstScene.empty()) gFirstScene = file;
  }
  return true;
}
}  // namespace

std::string StartScenePath(const Options& options) {
  if (!options.scene.empty()) return options.scene;
  return gFirstScene.empty() ? AssetsFolder() + "/scenes/Game.json" : gFirstScene;
}

bool PrepareServices(const Options& options) {
  if (std::string why; !options.logFile.empty() && !Log::SetFile(options.logFile, &why)) {
    std::fprintf(stderr, "throng: cannot write the log file '%s': %s\n", options.logFile.c_str(), why.c_str());
    return false;
  }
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
  if (!PrepareServices(options)) return 1;
  Screen::SetSize(options.width, options.height);
  Runtime rt;
  const std::string scene = StartScenePath(options);
  LoadResult loaded = SceneLoader::LoadSceneFile(scene);
  if (!loaded.ok) {
    std::fprintf(stderr, "throng: the scene '%s' cannot be loaded:\n%s", scene.c_str(), loaded.Message().c_str());
    return 1;
  }
  std::unique_ptr<GameDirector> director = CreateGameDirector();
  director->Begin(options);
  for (long long frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    director->BeforeFrame();
    rt.Frame(options.dt);
    director->AfterFrame();
    if (director->Finished()) return director->ExitCode();
    if (options.frames == 0 && options.levels == 0 && frame >= 60LL * 60 * 60) break;  // an hour of game time
  }
  return director->Finished() ? director->ExitCode() : 0;
}

}  // namespace eng
