// Scene loading over frames: single and additive loads, persistent objects, progress, completion order,
// scenes nobody registered and scene files that do not load.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneManager.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// Points at the running fixture's journal and is null at other times. Note then drops its text, so
// a component destroyed after TearDown cannot write to it.
std::vector<std::string>* gJournal = nullptr;
void Note(const std::string& s) {
  if (gJournal) gJournal->push_back(s);
}
std::string SceneOf(const SceneObject& o) { return o.scene() ? o.scene()->name : "?"; }

// Journals when its object wakes and is destroyed, with the object's scene and the active scene at
// that moment. The tests compare these entries to check both the order of events and scene
// ownership.
class Probe : public Component {
 public:
  bool spawnOnAwake = false;
  void Awake() override {
    // By object name: AddComponent wakes the component before code can set its fields.
    Note(gameObject().name + ".Awake@" + SceneOf(gameObject()) + " active=" + Runtime::Get().ActiveScene().name);
    // The spawned object is given neither parent nor scene, so the scene it lands in shows where
    // objects created during a load go.
    if (spawnOnAwake) {
      SceneObject& spawned = Runtime::Get().CreateObject(gameObject().name + "-spawned");
      Note(spawned.name + "@" + SceneOf(spawned));
    }
  }
  void OnDestroy() override { Note(gameObject().name + ".OnDestroy"); }
  // Reflecting the field lets scene data switch it on before Awake runs. On a probe added through
  // AddComponent it is still false at that point.
  static void Reflect(TypeBuilder<Probe>& t) { t.Field("spawnOnAwake", &Probe::spawnOnAwake); }
};
Registration<Probe> probeRegistration("TestSceneloadProbe");

// Loads the way a loader component does: ask, register the completion handler, then poll once per frame.
class RoutineLoader : public Component {
 public:
  std::string target;
  LoadSceneMode mode = LoadSceneMode::Single;
  // Start runs in a later frame than AddComponent, so target and mode set right after adding the
  // component are in place when the load is requested.
  void Start() override { StartRoutine(Load()); }
  Routine Load() {
    auto op = SceneManager::LoadSceneAsync(target, mode);
    const std::string name = target;  // the handler may outlive this component
    op->OnCompleted([name](AsyncOperation& done) {
      Note("endAction failed=" + std::to_string(done.failed()));
      SceneManager::SetActiveScene(name);
      Note("active=" + SceneManager::GetActiveScene().name);
    });
    for (;;) {
      // Completion is tested before progress is reported, so a finished load writes no further bar
      // line. If the load destroys this object, the routine goes with it and this branch is not
      // reached.
      if (op->isDone()) {
        Note("routine ends");
        co_return;
      }
      char bar[32];
      // Progress stops at 0.9 until the scene is built, so adding 0.1 makes the bar read 1.00
      // while the load is still waiting for its last frame.
      std::snprintf(bar, sizeof bar, "bar %.2f", op->progress() + 0.1f);
      Note(bar);
      co_await NextFrame();
    }
  }
};

// SceneManager keeps its registrations and load length in static state that outlives a test, so
// the fixture sets both up front and puts them back afterwards. The runtime itself is new for each
// test.
class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gJournal = &journal;
    SceneManager::ClearRegistrations();
    SceneManager::SetLoadFrames(4);
    // The builder ignores its Scene argument: the scene being built is active while the builder
    // runs, so CreateObject places the object there.
    ASSERT_TRUE(SceneManager::Register("Menu", 0, [](Scene&) {
      auto& o = Runtime::Get().CreateObject("MenuRoot");
      o.AddComponent<Probe>();
    }));
    ASSERT_TRUE(SceneManager::Register("Game", 1, test::SourcePath("tests/fixtures/sceneload/game.json")));
    ASSERT_TRUE(SceneManager::Register("Hud", 2, [](Scene&) {
      auto& o = Runtime::Get().CreateObject("HudRoot");
      o.AddComponent<Probe>();
    }));
    ASSERT_TRUE(SceneManager::Register("Broken", 3, test::SourcePath("tests/fixtures/sceneload/broken.json")));
  }
  void TearDown() override {
    SceneManager::Reset();
    SceneManager::ClearRegistrations();
    SceneManager::SetLoadFrames(4);
    // The runtime member is destroyed after TearDown returns, and its components may still call
    // Note then. Clearing the pointer turns those calls into no-ops.
    gJournal = nullptr;
  }

  // Until the frame calls it, the tests advance the loads after each frame.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // The order matters: components run first and loads advance second, so a routine sees the
      // progress left by the previous frame.
      frames.Run(1);
      SceneManager::Advance();
    }
  }
  // Returns how many frames it ran, counting from 1, or -1 when the limit is reached. Callers
  // assert a result above 0, so a load that hangs fails the test instead of looping forever. At
  // least one frame runs even if the operation is already done.
  int FramesUntilDone(const AsyncOperation& op, int limit = 30) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (op.isDone()) return i;
    }
    return -1;
  }
  // Lists scenes in the runtime's own order, including DontDestroyOnLoad, which holds the
  // persistent objects.
  std::vector<std::string> SceneNames() const {
    std::vector<std::string> names;
    for (Scene* s : rt.LoadedScenes()) names.push_back(s->name);
    return names;
  }

  std::vector<std::string> journal;
  // Members are destroyed in reverse order: the driver, which refers to the runtime, goes first,
  // then the runtime, then the journal.
  Runtime rt;
  test::FrameDriver frames{rt};
};

TEST_F(SceneManagerTest, SingleLoadReplacesTheScenesButKeepsPersistentObjects) {
  SceneObject& keep = rt.CreateObject("AudioManager");
  keep.AddComponent<Probe>();
  rt.DontDestroyOnLoad(keep);
  SceneObject& old = rt.CreateObject("OldLevel");
  old.AddComponent<Probe>();
  Ref<SceneObject> keepRef(keep), oldRef(old);
  // Lets the starting objects settle, so that clearing the journal leaves only what the load
  // itself causes.
  Frame();
  journal.clear();

  LogCapture log;
  auto op = SceneManager::LoadSceneAsync("Game", LoadSceneMode::Single);
  ASSERT_GT(FramesUntilDone(*op), 0);
  EXPECT_FALSE(op->failed()) << op->error();
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
  EXPECT_TRUE(keepRef);
  EXPECT_FALSE(oldRef);
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"DontDestroyOnLoad", "Game"}));
  EXPECT_EQ(rt.ActiveScene().name, "Game");
  // AudioManager also carries a probe, so its absence here shows that the persistent object was
  // neither destroyed nor woken again.
  EXPECT_EQ(journal, (std::vector<std::string>{"OldLevel.OnDestroy", "World.Awake@Game active=Game",
                                               "World-spawned@Game", "Spawn.Awake@Game active=Game"}))
      << "the old scene goes before the new one wakes";
  SceneObject* spawn = rt.Find("/World/Spawn");
  ASSERT_NE(spawn, nullptr);
  EXPECT_EQ(SceneOf(*spawn), "Game");
  EXPECT_EQ(SceneManager::GetSceneByName("Game")->buildIndex, 1);
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1), SceneManager::GetSceneByName("Game"));
  // Main was the scene the runtime started with; a single load removes it along with its objects.
  EXPECT_EQ(SceneManager::GetSceneByName("Main"), nullptr);

  // A second single load replaces Game in turn; the persistent object still stays.
  auto again = SceneManager::LoadSceneAsync(0);
  ASSERT_GT(FramesUntilDone(*again), 0);
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"DontDestroyOnLoad", "Menu"}));
  EXPECT_TRUE(keepRef);
  EXPECT_EQ(rt.Find("/World"), nullptr);
  EXPECT_NE(rt.Find("/MenuRoot"), nullptr);
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheScenesAndTheActiveScene) {
  SceneObject& level = rt.CreateObject("Level");
  Ref<SceneObject> levelRef(level);
  auto op = SceneManager::LoadSceneAsync("Game", LoadSceneMode::Additive);
  ASSERT_GT(FramesUntilDone(*op), 0);
  EXPECT_TRUE(levelRef);
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"DontDestroyOnLoad", "Main", "Game"}));
  // The new scene is active only while it is being built. Once the load ends, the scene that was
  // active before is active again.
  EXPECT_EQ(rt.ActiveScene().name, "Main");
  EXPECT_EQ(journal, (std::vector<std::string>{"World.Awake@Game active=Game", "World-spawned@Game",
                                               "Spawn.Awake@Game active=Game"}))
      << "the new scene is active while it wakes, so what it spawns belongs to it";
  EXPECT_TRUE(SceneManager::SetActiveScene("Game"));
  EXPECT_EQ(rt.ActiveScene().name, "Game");

  auto hud = SceneManager::LoadSceneAsync("Hud", LoadSceneMode::Additive);
  ASSERT_GT(FramesUntilDone(*hud), 0);
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"DontDestroyOnLoad", "Main", "Game", "Hud"}));
  // Game was made active by hand before this load, so getting Game back, not Main, shows that the
  // load restores the scene active at the time and not a fixed one.
  EXPECT_EQ(rt.ActiveScene().name, "Game");
  EXPECT_EQ(SceneOf(*rt.Find("/HudRoot")), "Hud");
}

TEST_F(SceneManagerTest, ProgressRisesOverFramesAndEndsAtOne) {
  auto op = SceneManager::LoadSceneAsync("Game");
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  std::vector<float> seen;
  std::vector<bool> built;
  // The cap of 20 ends the loop if the load never finishes; the size check below then reports it.
  while (!op->isDone() && seen.size() < 20) {
    Frame();
    seen.push_back(op->progress());
    built.push_back(SceneManager::GetSceneByName("Game") != nullptr);
  }
  ASSERT_EQ(seen.size(), 5u);
  // Four load frames share the first 0.9, which gives 0.9 / 4 = 0.225 a frame. The fifth frame
  // builds the scene and jumps to 1.
  const float expected[] = {0.225f, 0.45f, 0.675f, 0.9f, 1.0f};
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-6f) << "frame " << i + 1;
  EXPECT_EQ(built, (std::vector<bool>{false, false, false, false, true})) << "the scene is built on the last frame";
  EXPECT_EQ(SceneManager::pendingCount(), 0);
}

TEST_F(SceneManagerTest, LoadFramesSetTheLengthOfALoad) {
  // The build takes one frame on top of the load frames, so 0 still needs one frame and 7 needs
  // eight. Each pass adds another Hud, as an additive load does not refuse a scene that is already
  // loaded.
  for (int n : {0, 1, 7}) {
    SCOPED_TRACE(n);
    SceneManager::SetLoadFrames(n);
    auto op = SceneManager::LoadSceneAsync("Hud", LoadSceneMode::Additive);
    EXPECT_EQ(FramesUntilDone(*op), n + 1);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  }
}

TEST_F(SceneManagerTest, AdvancingTwiceInAFrameCountsOnce) {
  auto op = SceneManager::LoadSceneAsync("Game");
  Frame();
  // Progress is tied to the frame number, not to the number of calls. If these two calls counted,
  // progress would be 0.675.
  SceneManager::Advance();
  SceneManager::Advance();
  EXPECT_NEAR(op->progress(), 0.225f, 1e-6f);
}

TEST_F(SceneManagerTest, LoadsRunOneAfterAnotherInRequestOrder) {
  SceneManager::SetLoadFrames(2);
  auto first = SceneManager::LoadSceneAsync("Hud", LoadSceneMode::Additive);
  auto second = SceneManager::LoadSceneAsync("Menu", LoadSceneMode::Additive);
  first->OnCompleted([](AsyncOperation& op) { Note("done " + op.sceneName()); });
  second->OnCompleted([](AsyncOperation& op) { Note("done " + op.sceneName()); });
  EXPECT_EQ(FramesUntilDone(*first), 3);
  // The second load has not moved while the first was running. It then needs its own full three
  // frames, two for loading and one for building, so the pair takes six.
  EXPECT_FLOAT_EQ(second->progress(), 0.0f);
  EXPECT_EQ(FramesUntilDone(*second), 3);
  EXPECT_EQ(journal, (std::vector<std::string>{"HudRoot.Awake@Hud active=Hud", "done Hud",
                                               "MenuRoot.Awake@Menu active=Menu", "done Menu"}));
}

TEST_F(SceneManagerTest, CompletionHandlersRunInOrderInsideTheFrameThenTheCallerSetsTheActiveScene) {
  auto op = SceneManager::LoadSceneAsync("Game", LoadSceneMode::Additive);
  // By the time handlers run, the operation is done, the objects exist and the earlier active
  // scene is back. That is why a caller who wants the new scene active has to set it here.
  op->OnCompleted([](AsyncOperation& done) {
    Note("first: done=" + std::to_string(done.isDone()) + " progress=" + std::to_string(done.progress()) +
         " active=" + SceneManager::GetActiveScene().name + " world=" + std::to_string(Runtime::Get().Find("/World") != nullptr));
  });
  // Subscribing to the event directly joins the same sequence as OnCompleted, so this handler runs
  // second.
  op->completed.Subscribe([](AsyncOperation&) {
    SceneManager::SetActiveScene("Game");
    Note("second: active=" + SceneManager::GetActiveScene().name);
  });
  {
    SceneObject& owner = rt.CreateObject("GoneBeforeTheEnd");
    // This handler is tied to the owner's lifetime. The owner is destroyed before the load ends,
    // so the handler must be skipped and leave nothing in the journal.
    op->OnCompleted(owner.GetLifetime(), [](AsyncOperation&) { Note("dead owner called"); });
    rt.DestroyImmediate(owner);
  }
  SceneManager::Advance();  // not inside a frame of its own: nothing happens before the next frame
  EXPECT_TRUE(journal.empty());
  ASSERT_GT(FramesUntilDone(*op), 0);
  // Removes the probes' entries so that the comparison covers the handlers alone.
  std::erase_if(journal, [](const std::string& s) { return s.find(".Awake") != std::string::npos || s.find("spawned") != std::string::npos; });
  EXPECT_EQ(journal, (std::vector<std::string>{"first: done=1 progress=1.000000 active=Main world=1",
                                               "second: active=Game"}));
  EXPECT_EQ(rt.ActiveScene().name, "Game");

  journal.clear();
  op->OnCompleted([](AsyncOperation&) { Note("late"); });
  EXPECT_EQ(journal, std::vector<std::string>{"late"}) << "a handler added after completion runs at once";
  Frame(3);
  EXPECT_EQ(journal.size(), 1u) << "completion is raised once";
}

TEST_F(SceneManagerTest, ALoaderRoutineWorksWithBothModes) {
  SceneManager::SetLoadFrames(2);
  {
    SceneObject& o = rt.CreateObject("Loader");
    auto& loader = o.AddComponent<RoutineLoader>();
    loader.target = "Hud";
    loader.mode = LoadSceneMode::Additive;
  }
  Frame(6);
  std::erase_if(journal, [](const std::string& s) { return s.find(".Awake") != std::string::npos; });
  // The frame that makes the request does not advance the load, so 0.10 appears twice. Two load
  // frames then give 0.45 and 0.9, shown as 0.55 and 1.00. The build and the handler come at the
  // end of the fourth frame, and the routine notices in the fifth.
  EXPECT_EQ(journal, (std::vector<std::string>{"bar 0.10", "bar 0.10", "bar 0.55", "bar 1.00", "endAction failed=0",
                                               "active=Hud", "routine ends"}));

  // A single load destroys the loader and its routine; its completion handler still runs.
  journal.clear();
  SceneObject& o = rt.CreateObject("Loader2");
  auto& loader = o.AddComponent<RoutineLoader>();
  // The mode is left at its default, Single, so this load also unloads the scene the loader lives
  // in.
  loader.target = "Menu";
  Ref<SceneObject> loaderRef(o);
  Frame(6);
  EXPECT_FALSE(loaderRef);
  std::erase_if(journal, [](const std::string& s) { return s.find(".Awake") != std::string::npos || s.find(".OnDestroy") != std::string::npos; });
  // The trace matches the additive one except that "routine ends" is missing: the loader was
  // destroyed during the fourth frame, before its routine could resume. The handler captured only
  // a copy of the name, so it still works.
  EXPECT_EQ(journal, (std::vector<std::string>{"bar 0.10", "bar 0.10", "bar 0.55", "bar 1.00", "endAction failed=0",
                                               "active=Menu"}));
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"DontDestroyOnLoad", "Menu"}));
}

TEST_F(SceneManagerTest, AMissingSceneIsLoggedAndCompletesAsFailed) {
  struct Case {
    // Held as a function so that the request is made inside the loop, after the log capture has
    // started; otherwise its error would be missed.
    std::function<std::shared_ptr<AsyncOperation>()> load;
    std::string named;
  };
  const Case cases[] = {
      {[] { return SceneManager::LoadSceneAsync("Levle2"); }, "no scene named 'Levle2' is registered"},
      {[] { return SceneManager::LoadSceneAsync(7); }, "no scene is registered with build index 7"},
      {[] { return SceneManager::LoadSceneAsync(-1); }, "no scene is registered with build index -1"},
  };
  SceneObject& level = rt.CreateObject("Level");
  Ref<SceneObject> levelRef(level);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    journal.clear();
    LogCapture log;
    auto op = c.load();
    // The error is logged by the request itself, before any frame has run.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.named)) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.Contains("registered: Menu (0), Game (1), Hud (2), Broken (3)"));
    op->OnCompleted([](AsyncOperation& done) { Note("completed failed=" + std::to_string(done.failed())); });
    // Even a request that cannot succeed completes in the next frame, so a caller may attach its
    // handler after the call and have it run in the usual way.
    EXPECT_FALSE(op->isDone());
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    // A failed load is done without reaching 1, so waiting for full progress instead of isDone
    // would never end.
    EXPECT_LT(op->progress(), 1.0f);
    EXPECT_NE(op->error().find(c.named), std::string::npos);
    EXPECT_EQ(journal, std::vector<std::string>{"completed failed=1"});
    EXPECT_TRUE(levelRef);
    EXPECT_EQ(SceneNames(), (std::vector<std::string>{"DontDestroyOnLoad", "Main"}));
  }
  LogCapture log;
  EXPECT_FALSE(SceneManager::SetActiveScene("Levle2"));
  EXPECT_TRUE(log.Contains("'Levle2'"));
  EXPECT_EQ(SceneManager::GetSceneByBuildIndex(7), nullptr);
}

TEST_F(SceneManagerTest, ABrokenSceneFileFailsAndLosesNothing) {
  SceneObject& level = rt.CreateObject("Level");
  level.AddComponent<Probe>();
  Ref<SceneObject> levelRef(level);
  // The object count would reveal parts of the broken scene left behind, even ones that carry no
  // probe.
  const int objectsBefore = rt.liveObjectCount();
  journal.clear();
  LogCapture log;
  auto op = SceneManager::LoadSceneAsync("Broken", LoadSceneMode::Single);
  bool called = false;
  op->OnCompleted([&](AsyncOperation&) { called = true; });
  ASSERT_GT(FramesUntilDone(*op), 0);
  EXPECT_TRUE(op->failed());
  EXPECT_TRUE(called);
  // The error names both the file and the component type that could not be created, enough to find
  // the bad entry.
  EXPECT_NE(op->error().find("broken.json"), std::string::npos) << op->error();
  EXPECT_NE(op->error().find("NoSuchComponent"), std::string::npos) << op->error();
  EXPECT_TRUE(log.Contains("scene 'Broken' did not load"));
  // The old scenes are unloaded only once the new one is known to load, so a bad file does not
  // leave the game empty.
  EXPECT_TRUE(levelRef) << "a single load that fails unloads nothing";
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"DontDestroyOnLoad", "Main"}));
  EXPECT_EQ(rt.liveObjectCount(), objectsBefore);
  EXPECT_TRUE(journal.empty()) << "nothing of the broken scene woke";
}

TEST_F(SceneManagerTest, RegistrationsRefuseTakenNamesAndIndexes) {
  LogCapture log;
  EXPECT_FALSE(SceneManager::Register("Other", 1, std::string("x.json")));
  EXPECT_TRUE(log.Contains("'Game' already has that build index"));
  // A known name with a different index is refused, unlike the same pair repeated further down. An
  // empty name and an empty builder are refused too, each with one logged error, four in all.
  EXPECT_FALSE(SceneManager::Register("Game", 5, std::string("x.json")));
  EXPECT_FALSE(SceneManager::Register("", 9, std::string("x.json")));
  EXPECT_FALSE(SceneManager::Register("Empty", 9, SceneManager::Builder()));
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
  // The same name and index again replaces the builder.
  EXPECT_TRUE(SceneManager::Register("Hud", 2, [](Scene&) { Runtime::Get().CreateObject("NewHud"); }));
  // An index of -1 stands for no build index, so several scenes may share it and are reached by
  // name.
  EXPECT_TRUE(SceneManager::Register("Loose", -1, [](Scene&) {}));
  EXPECT_TRUE(SceneManager::Register("Loose2", -1, [](Scene&) {}));
  auto op = SceneManager::LoadSceneAsync("Hud", LoadSceneMode::Additive);
  ASSERT_GT(FramesUntilDone(*op), 0);
  EXPECT_NE(rt.Find("/NewHud"), nullptr);
  EXPECT_EQ(rt.Find("/HudRoot"), nullptr);
}

// Stands outside the fixture because it needs two runtimes one after the other, and the fixture
// would hold a third. It therefore sets and restores the static SceneManager state itself.
TEST(SceneManagerRuntimeTest, LoadsInFlightDoNotOutliveTheirRuntime) {
  SceneManager::ClearRegistrations();
  SceneManager::SetLoadFrames(1);
  int builds = 0;
  int staleHandlers = 0;
  SceneManager::Register("Hud", 2, [&](Scene&) { ++builds; });
  {
    Runtime first;
    auto op = SceneManager::LoadSceneAsync("Hud");
    op->OnCompleted([&](AsyncOperation&) { ++staleHandlers; });
    // The load is still queued when the first runtime is destroyed at the end of this block, with
    // no frame having run.
    EXPECT_EQ(SceneManager::pendingCount(), 1);
  }
  {
    Runtime second;
    test::FrameDriver frames{second};
    // Five frames are more than the two this load would need, so a request carried over from the
    // first runtime would have been built by now.
    for (int i = 0; i < 5; ++i) {
      frames.Run(1);
      SceneManager::Advance();
    }
    EXPECT_EQ(SceneManager::pendingCount(), 0);
    EXPECT_EQ(SceneManager::GetSceneByName("Hud"), nullptr);
    EXPECT_EQ(builds, 0);
    // The new runtime's own loads work, its frame numbers starting again from 1.
    auto op = SceneManager::LoadSceneAsync("Hud", LoadSceneMode::Additive);
    // One load frame and one build frame are enough, so three leave a frame to spare. A frame
    // number remembered from the old runtime would hold this load back.
    for (int i = 0; i < 3; ++i) {
      frames.Run(1);
      SceneManager::Advance();
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(SceneManager::GetSceneByName("Hud"), nullptr);
  }
  // The single build belongs to the second runtime's request; the dropped one neither built its
  // scene nor called its handler.
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(staleHandlers, 0);
  // The registered builder refers to the local counter, so it has to be removed before this
  // function returns.
  SceneManager::ClearRegistrations();
  SceneManager::SetLoadFrames(4);
}

}  // namespace
