/*
 * Turns scene load requests into operations that finish over several frames. A request copies its
 * registration into an AsyncOperation and queues it; Advance, meant to run once per frame, works
 * on the front of the queue only, then builds the scene and notifies the handlers. Requests that
 * fail at once wait in a separate list for the next Advance. The registrations and both lists sit
 * in one process-wide State, and the lists are emptied when the runtime they belong to is gone.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <deque>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/CameraProjection.h"
#include "platform/scene/Runtime.h"

namespace eng {

namespace {

struct Registered {
  std::string name;
  int index = -1;
  std::string path;
  SceneManager::Builder builder;
};

struct State {
  std::vector<Registered> registered;
  int loadFrames = 4;
  // Per runtime: the loads in flight belong to the runtime they were asked of.
  Ref<SceneObject> runtimeToken;
  std::deque<std::shared_ptr<AsyncOperation>> queue;
  std::vector<std::shared_ptr<AsyncOperation>> failed;
  // -1 stands for no frame advanced yet.
  long long lastAdvanceFrame = -1;
};

State& S() {
  static State s;
  return s;
}

// The Runtime keeps the persistent scene under this name; it is never unloaded.
bool IsPersistent(const Scene& scene) { return scene.name == "DontDestroyOnLoad" && scene.buildIndex == -1; }

// Compares addresses only and never reads through `scene`, so a pointer to a scene already
// unloaded may be passed.
bool IsLoaded(Runtime& rt, const Scene* scene) {
  for (Scene* s : rt.LoadedScenes())
    if (s == scene) return true;
  return false;
}

// Builds the text for error messages, such as "main (0), bonus"; a negative index is left out.
std::string RegisteredList() {
  std::string list;
  for (const auto& r : S().registered)
    list += (list.empty() ? "" : ", ") + r.name + (r.index >= 0 ? " (" + std::to_string(r.index) + ")" : "");
  return list.empty() ? "none" : list;
}

// Loads in flight die with their runtime: a dormant marker in the template store tells when it is gone.
// Returns the current runtime, or nullptr when there is none.
Runtime* CurrentRuntime() {
  State& s = S();
  Runtime* rt = Runtime::Current();
  if (!rt) {
    s.queue.clear();
    s.failed.clear();
    s.runtimeToken.Reset();
    return nullptr;
  }
  // Reached with a new runtime, also after a spell with none, since the branch above resets the
  // marker. Clearing lastAdvanceFrame keeps a frame number seen under the old runtime from
  // blocking the first Advance of the new one.
  if (!s.runtimeToken) {
    s.queue.clear();
    s.failed.clear();
    s.lastAdvanceFrame = -1;
    s.runtimeToken = rt->CreateDormantObject("SceneManager load state").ref();
  }
  return rt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// AsyncOperation

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> handler) {
  // Once the operation has notified, the event won't fire again, so a late handler runs here,
  // before this returns.
  if (_notified)
    handler(*this);
  else
    completed.Subscribe(std::move(handler));
}

void AsyncOperation::OnCompleted(const Lifetime& owner, std::function<void(AsyncOperation&)> handler) {
  if (_notified) {
    // A null or ended owner means the handler is dropped without a call.
    if (owner && owner->alive) handler(*this);
  } else {
    completed.Subscribe(owner, std::move(handler));
  }
}

// ---------------------------------------------------------------------------------------------------------
// Registrations

static bool RegisterEntry(Registered entry) {
  if (entry.name.empty()) {
    Log::Error("SceneManager: a scene needs a name to be registered");
    return false;
  }
  auto& list = S().registered;
  // Names are unique, and so are indexes from 0 up; negative ones may repeat. With "main" at 0
  // registered, "main" at 0 again replaces the entry in place, while "main" at 1 or "other" at 0
  // is refused.
  for (auto& r : list) {
    const bool sameName = r.name == entry.name;
    const bool sameIndex = entry.index >= 0 && r.index == entry.index;
    if (sameName && r.index == entry.index) {
      r = std::move(entry);
      return true;
    }
    if (sameName || sameIndex) {
      Log::Error("SceneManager: cannot register scene '" + entry.name + "' with build index " +
                 std::to_string(entry.index) + ": '" + r.name + "' already has " +
                 (sameName ? "that name with build index " + std::to_string(r.index) : "that build index"));
      return false;
    }
  }
  list.push_back(std::move(entry));
  return true;
}

bool SceneManager::Register(std::string name, int buildIndex, std::string sceneFile) {
  if (sceneFile.empty()) {
    Log::Error("SceneManager: scene '" + name + "' needs a scene file");
    return false;
  }
  return RegisterEntry(Registered{std::move(name), buildIndex, std::move(sceneFile), nullptr});
}

bool SceneManager::Register(std::string name, int buildIndex, Builder build) {
  if (!build) {
    Log::Error("SceneManager: scene '" + name + "' needs a builder");
    return false;
  }
  return RegisterEntry(Registered{std::move(name), buildIndex, {}, std::move(build)});
}

void SceneManager::Unregister(std::string_view name) {
  std::erase_if(S().registered, [&](const Registered& r) { return r.name == name; });
}

void SceneManager::ClearRegistrations() { S().registered.clear(); }

bool SceneManager::IsRegistered(std::string_view name) {
  for (const auto& r : S().registered)
    if (r.name == name) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Loading

std::shared_ptr<AsyncOperation> SceneManager::Request(std::shared_ptr<AsyncOperation> op) {
  op->_requestFrame = Time::frameCount();
  // Must come before the pushes below: it empties the lists of an earlier runtime, which would
  // otherwise take the new operation with them.
  if (!CurrentRuntime()) {
    // No Advance can complete this one, so it is returned already finished. A handler added later
    // runs at once, and loadFailed is not raised.
    op->_failed = true;
    op->_done = true;
    op->_notified = true;
    op->_error = "the engine is not running";
    Log::Error("SceneManager: cannot load a scene: " + op->_error);
    return op;
  }
  if (op->_failed) {
    Log::Error("SceneManager: " + op->_error);
    // Held back until an Advance so the caller has time to add handlers to the returned operation.
    S().failed.push_back(op);
  } else {
    S().queue.push_back(op);
  }
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->_mode = mode;
  const auto& list = S().registered;
  auto it = std::find_if(list.begin(), list.end(), [&](const Registered& r) { return r.name == name; });
  if (it == list.end()) {
    op->_failed = true;
    op->_error = "no scene named '" + name + "' is registered (registered: " + RegisteredList() + ")";
  } else {
    // These are copies, so unregistering or replacing the scene later does not change a load
    // already asked for.
    op->_name = it->name;
    op->_index = it->index;
    op->_path = it->path;
    op->_builder = it->builder;
  }
  return Request(std::move(op));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  op->_mode = mode;
  op->_index = buildIndex;
  const auto& list = S().registered;
  // A negative index matches nothing, because scenes registered without a build index may share
  // it.
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const Registered& r) { return buildIndex >= 0 && r.index == buildIndex; });
  if (it == list.end()) {
    op->_failed = true;
    op->_error = "no scene is registered with build index " + std::to_string(buildIndex) +
                 " (registered: " + RegisteredList() + ")";
  } else {
    op->_name = it->name;
    op->_path = it->path;
    op->_builder = it->builder;
  }
  return Request(std::move(op));
}

void SceneManager::Build(AsyncOperation& op) {
  Runtime& rt = Runtime::Get();
  // A scene file is read and checked in full before anything is unloaded, so a broken one loses nothing.
  LoadResult data;
  if (!op._path.empty()) {
    data = SceneLoader::LoadSceneFileDormant(op._path);
    for (const auto& w : data.warnings) Log::Warning(w);
    // No scene has been created yet at this point. Advance still calls Complete, which reports the
    // failure.
    if (!data.ok) {
      op._failed = true;
      op._error = "scene '" + op._name + "' did not load:\n" + data.Message();
      Log::Error("SceneManager: " + op._error);
      return;
    }
  }
  Scene* before = &rt.ActiveScene();
  // The new scene exists and is active before the old ones go, so unloading never takes away the
  // active scene.
  Scene& scene = rt.CreateScene(op._name, op._index);
  rt.SetActiveScene(scene);
  if (op._mode == LoadSceneMode::Single) {
    // LoadedScenes returns its own vector, so unloading inside the loop does not disturb the walk.
    for (Scene* s : rt.LoadedScenes())
      if (s != &scene && !IsPersistent(*s)) rt.UnloadScene(*s);
    CameraProjection::Cut();  // the new scene's camera starts where it is, not where the old one was
  }
  // The new scene is active while it wakes, so what its objects create on waking belongs to it.
  if (op._builder)
    op._builder(scene);
  else
    for (SceneObject* root : data.roots) rt.Activate(*root, &scene);
  // An additive load hands the active role back, unless waking objects or the builder unloaded
  // either scene or made another one active.
  if (op._mode == LoadSceneMode::Additive && IsLoaded(rt, before) && IsLoaded(rt, &scene) &&
      &rt.ActiveScene() == &scene)
    rt.SetActiveScene(*before);
  op._progress = 1.0f;
}

Event<AsyncOperation&> SceneManager::loadFailed;

void SceneManager::Complete(AsyncOperation& op) {
  // Both flags are set before the events, so a handler that calls OnCompleted on this operation is
  // answered at once. loadFailed listeners hear of a failure before the operation's own handlers.
  op._done = true;
  op._notified = true;
  if (op._failed) loadFailed.Invoke(op);
  op.completed.Invoke(op);
}

void SceneManager::Advance() {
  State& s = S();
  if (!CurrentRuntime()) return;
  const long long frame = Time::frameCount();
  // Further calls within one frame do nothing, so a load moves at most one step per frame.
  if (frame == s.lastAdvanceFrame) return;
  s.lastAdvanceFrame = frame;

  // Failed requests complete on the first Advance after them, whatever else is loading.
  std::vector<std::shared_ptr<AsyncOperation>> failed;
  // Taken into a local list because a handler may request another failing load; that one goes to
  // s.failed and completes on a later Advance.
  failed.swap(s.failed);
  for (auto& op : failed) Complete(*op);

  if (s.queue.empty()) return;
  std::shared_ptr<AsyncOperation> op = s.queue.front();
  if (op->_requestFrame == frame) return;  // asked for during this frame: starts on the next
  // With loadFrames 4 and a request in frame 10, frames 11 to 14 report 0.225, 0.45, 0.675 and
  // 0.9, and frame 15 builds. Loads queued behind it take no steps until then.
  if (op->_steps < s.loadFrames) {
    ++op->_steps;
    op->_progress = 0.9f * static_cast<float>(op->_steps) / static_cast<float>(s.loadFrames);
    return;
  }
  // Removed before building, so code run by the build can queue loads or call Reset without
  // touching this entry; the local shared_ptr keeps the operation alive.
  s.queue.pop_front();
  Build(*op);
  Complete(*op);
}

// With 0, a load is built on the first Advance in a frame after its request, once it is at the
// front. The value is read at each step, so a change also affects loads under way.
void SceneManager::SetLoadFrames(int frames) { S().loadFrames = std::max(0, frames); }
int SceneManager::loadFrames() { return S().loadFrames; }

int SceneManager::pendingCount() {
  if (!CurrentRuntime()) return 0;
  return static_cast<int>(S().queue.size() + S().failed.size());
}

// Registrations and the load frame count stay. Operations dropped here are not completed, so their
// handlers do not run.
void SceneManager::Reset() {
  S().queue.clear();
  S().failed.clear();
  S().lastAdvanceFrame = -1;
}

// ---------------------------------------------------------------------------------------------------------
// Scenes

Scene* SceneManager::GetSceneByName(std::string_view name) {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  // The last match is kept: if two loaded scenes share the name, the later one in LoadedScenes
  // wins.
  Scene* found = nullptr;
  for (Scene* s : rt->LoadedScenes())
    if (s->name == name) found = s;
  return found;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
  Runtime* rt = Runtime::Current();
  if (!rt || buildIndex < 0) return nullptr;
  Scene* found = nullptr;
  for (Scene* s : rt->LoadedScenes())
    if (s->buildIndex == buildIndex) found = s;
  return found;
}

Scene& SceneManager::GetActiveScene() { return Runtime::Get().ActiveScene(); }

bool SceneManager::SetActiveScene(std::string_view name) {
  Scene* s = GetSceneByName(name);
  if (!s) {
    Log::Error("SceneManager: cannot make '" + std::string(name) + "' the active scene: it is not loaded");
    return false;
  }
  return SetActiveScene(s);
}

bool SceneManager::SetActiveScene(Scene* scene) {
  Runtime* rt = Runtime::Current();
  // The loaded check comes before the pointer is dereferenced, so a stale one is reported as an
  // error.
  if (!rt || !scene || !IsLoaded(*rt, scene)) {
    Log::Error("SceneManager: cannot set the active scene: no such loaded scene");
    return false;
  }
  rt->SetActiveScene(*scene);
  return &rt->ActiveScene() == scene;
}

}  // namespace eng
