#pragma once
// Scenes by name and build index, loaded over several frames.
//
//   SceneManager::Register("Game", 1, "assets/scenes/game.json");          // or a function that builds it
//   auto op = SceneManager::LoadSceneAsync("Game", LoadSceneMode::Single);
//   op->OnCompleted([](AsyncOperation&) { SceneManager::SetActiveScene("Game"); });
//   while (!op->isDone()) { bar = op->progress(); co_await NextFrame(); }
//
// A load waits its turn (loads run one after another, in request order), then its progress climbs to 0.9
// over loadFrames() frames; on the next frame the scene is built, progress becomes 1, isDone turns true and
// the completion handlers run, all inside SceneManager::Advance, which the frame calls once after the
// stepped routines (step 6). A load requested during a frame starts climbing on the next one.
//
// Single: every loaded scene except the persistent one (objects kept with DontDestroyOnLoad) is unloaded
// before the new scene's objects wake, and the new scene becomes the active one. Additive: the other scenes
// and the active scene stay. Either way, objects created while the new scene wakes belong to it.
//
// A name or index nobody registered, or a scene file that does not load, is logged as an error naming it;
// the operation then completes as failed (isDone, failed(), error()) on the next Advance, its handlers run,
// and the scenes already loaded are left as they were.
//
// Handlers outlive the object that asked for the load (a single load destroys it): capture by value what
// they need, or subscribe with the owner's lifetime to have them skipped once the owner is gone.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/data/FieldCodec.h"
#include "platform/scene/Scene.h"

namespace eng {

enum class LoadSceneMode { Single = 0, Additive = 1 };

template <>
struct EnumNames<LoadSceneMode> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Single", 0}, {"Additive", 1}}; }
};

class AsyncOperation {
 public:
  // 0 while waiting its turn, up to 0.9 while loading, 1 once the scene is built; a failed load never gets 1.
  float progress() const { return _progress; }
  bool isDone() const { return _done; }
  bool failed() const { return _failed; }
  const std::string& error() const { return _error; }
  const std::string& sceneName() const { return _name; }  // as registered (empty when not found)
  int buildIndex() const { return _index; }
  LoadSceneMode mode() const { return _mode; }

  // Raised once, when the load completes (or fails).
  Event<AsyncOperation&> completed;
  // Like subscribing to `completed`, but a handler added after completion runs at once.
  void OnCompleted(std::function<void(AsyncOperation&)> handler);
  void OnCompleted(const Lifetime& owner, std::function<void(AsyncOperation&)> handler);

 private:
  friend class SceneManager;
  std::string _name;
  std::string _path;                     // JSON scene file, or empty
  std::function<void(Scene&)> _builder;  // C++ builder, or empty
  int _index = -1;
  LoadSceneMode _mode = LoadSceneMode::Single;
  long long _requestFrame = 0;
  int _steps = 0;
  float _progress = 0.0f;
  bool _done = false;
  bool _failed = false;
  bool _notified = false;
  std::string _error;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene& scene)>;

  // Registrations last for the whole program. A name or build index already taken by another registration
  // is refused with an error; registering the same name and index again replaces the builder. A build index
  // of -1 makes the scene loadable by name only.
  static bool Register(std::string name, int buildIndex, std::string sceneFile);
  static bool Register(std::string name, int buildIndex, Builder build);
  static void Unregister(std::string_view name);
  static void ClearRegistrations();
  static bool IsRegistered(std::string_view name);

  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

  // Loaded scenes only; with two loaded copies of a scene, the one loaded last. nullptr when none.
  static Scene* GetSceneByName(std::string_view name);
  static Scene* GetSceneByBuildIndex(int buildIndex);
  static Scene& GetActiveScene();
  // False, with an error line, when no such scene is loaded.
  static bool SetActiveScene(std::string_view name);
  static bool SetActiveScene(Scene* scene);

  // Raised for every load that completes as failed, before its own handlers: a frontend ends a run whose
  // next scene cannot load rather than wait on it for ever.
  static Event<AsyncOperation&> loadFailed;

  // Once per frame, after the stepped routines. Further calls in the same frame do nothing.
  static void Advance();

  // Frames over which progress climbs to 0.9 before the build (default 4; 0 builds on the next frame).
  static void SetLoadFrames(int frames);
  static int loadFrames();
  // Loads requested and not yet completed.
  static int pendingCount();
  // Forgets the loads in flight without completing them (a new Runtime does this by itself).
  static void Reset();

 private:
  static std::shared_ptr<AsyncOperation> Request(std::shared_ptr<AsyncOperation> op);
  static void Build(AsyncOperation& op);
  static void Complete(AsyncOperation& op);
};

}  // namespace eng
