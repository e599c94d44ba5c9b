// The frame order and the object lifecycle as game code relies on them.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/anim/TweenSystem.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

std::vector<std::string>* gJournal = nullptr;

void Note(const std::string& s) {
  if (gJournal) gJournal->push_back(s);
}

class Recorder : public Component {
 public:
  std::string label = "r";
  void Awake() override { Note(label + ".Awake"); }
  void OnEnable() override { Note(label + ".OnEnable"); }
  void OnDisable() override { Note(label + ".OnDisable"); }
  void Start() override { Note(label + ".Start"); }
  void Update() override {
    Note(label + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note(label + ".LateUpdate"); }
  void OnDestroy() override {
    Note(label + ".OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
  void OnTriggerEnter(Collider&) override { Note(label + ".Trigger"); }
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onDestroy;

  Routine Waiter(float seconds) {
    Note(label + ".routine-begin");
    co_await WaitSeconds(seconds);
    Note(label + ".routine-end");
  }
  // Waits for time, then for a frame, then for time again.
  Routine Mixed() {
    Note(label + ".m0");
    co_await WaitSeconds(0.1f);
    Note(label + ".m1");
    co_await NextFrame();
    Note(label + ".m2");
    co_await WaitSeconds(0.1f);
    Note(label + ".m3");
  }
  Routine EveryFrame() {
    for (;;) {
      Note(label + ".tick");
      co_await NextFrame();
    }
  }
  void Ping() { Note(label + ".Ping"); }
  // A timer that rings `rings` times, 0.1 s apart.
  int rings = 0;
  static float Ring(Component& self) {
    auto& r = static_cast<Recorder&>(self);
    Note(r.label + ".ring");
    return --r.rings > 0 ? 0.1f : -1.0f;
  }
  static void Reflect(TypeBuilder<Recorder>& t) { t.Field("label", &Recorder::label).Op("Ping", &Recorder::Ping); }
};
Registration<Recorder> registration("TestRecorder");

// Runs the test's hook in its Awake: what a root's Awake sees of the tree it wakes with.
std::function<void(Component&)> gOnProbeAwake;
class AwakeProbe : public Component {
 public:
  void Awake() override {
    if (gOnProbeAwake) gOnProbeAwake(*this);
  }
  static void Reflect(TypeBuilder<AwakeProbe>&) {}
};
Registration<AwakeProbe> probeRegistration("TestAwakeProbe");

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gJournal = &journal; }
  void TearDown() override { gJournal = nullptr; }
  std::vector<std::string> journal;
  Runtime rt;
  test::FrameDriver frames{rt};

  Recorder& Make(const std::string& label, Transform* parent = nullptr) {
    auto& o = rt.CreateObject(label, parent);
    auto& r = o.AddComponent<Recorder>();
    r.label = label;
    return r;
  }
  int IndexOf(const std::string& s) const {
    auto it = std::find(journal.begin(), journal.end(), s);
    return it == journal.end() ? -1 : static_cast<int>(it - journal.begin());
  }
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
  Recorder& a = Make("a");
  journal.clear();
  a.Awake();  // (direct call for reference only)
  journal.clear();
  frames.Run(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
  journal.clear();
  a.StartRoutine(a.EveryFrame());
  journal.clear();
  rt.tweens().LocalMove(a.transform(), Vec3(1, 0, 0), 1.0f);
  frames.Run(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "a.tick", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtCreationStartBeforeFirstUpdate) {
  auto& o = rt.CreateObject("o");
  auto& r = o.AddComponent<Recorder>();
  (void)r;
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  frames.Run(1);
  EXPECT_LT(IndexOf("r.Start"), IndexOf("r.Update"));
}

TEST_F(LifecycleTest, ObjectCreatedInUpdateStartsNextFrame) {
  Recorder& spawner = Make("s");
  bool spawned = false;
  spawner.onUpdate = [&](Recorder&) {
    if (spawned) return;
    spawned = true;
    Make("child");
  };
  frames.Run(1);
  EXPECT_NE(IndexOf("r.Awake"), -1);  // Awake at once (the label is set after AddComponent)
  EXPECT_EQ(IndexOf("child.Start"), -1);
  EXPECT_EQ(IndexOf("child.Update"), -1);
  journal.clear();
  frames.Run(1);
  EXPECT_LT(IndexOf("child.Start"), IndexOf("s.Update"));
  EXPECT_NE(IndexOf("child.Update"), -1);
}

TEST_F(LifecycleTest, DestroyHappensAtEndOfFrameAndHandlesTurnFalse) {
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  Ref<Recorder> handleB(&b);
  Ref<SceneObject> objB = b.gameObject().ref();
  a.onUpdate = [&](Recorder&) {
    if (handleB) rt.Destroy(handleB->gameObject());
  };
  frames.Run(1);
  // b still updated in the frame it was destroyed (after a), then was disabled and destroyed.
  EXPECT_LT(IndexOf("b.Update"), IndexOf("b.OnDisable"));
  EXPECT_LT(IndexOf("b.LateUpdate"), IndexOf("b.OnDestroy"));
  EXPECT_FALSE(handleB);
  EXPECT_FALSE(objB);
  journal.clear();
  frames.Run(2);
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](auto& s) { return s.rfind("b.", 0) == 0; }), 0);
}

TEST_F(LifecycleTest, DelayedDestroyAndChildrenGoWithParent) {
  Recorder& parent = Make("p");
  Recorder& child = Make("c", &parent.transform());
  Ref<Recorder> c(&child);
  rt.Destroy(parent.gameObject(), 0.5f);
  frames.Run(29);
  EXPECT_TRUE(c);
  frames.Run(2);
  EXPECT_FALSE(c);
  EXPECT_LT(IndexOf("c.OnDisable"), IndexOf("c.OnDestroy"));
}

TEST_F(LifecycleTest, DestroyImmediateDuringUpdateIsSafe) {
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  Ref<Recorder> hb(&b);
  a.onUpdate = [&](Recorder&) {
    if (hb) rt.DestroyImmediate(hb->gameObject());
  };
  frames.Run(2);
  EXPECT_EQ(IndexOf("b.Update"), -1);
  EXPECT_NE(IndexOf("b.OnDestroy"), -1);
}

TEST_F(LifecycleTest, DeactivationDisablesTreeAndReactivationEnablesWithoutSecondAwake) {
  Recorder& p = Make("p");
  Make("c", &p.transform());
  frames.Run(1);
  journal.clear();
  p.gameObject().SetActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  frames.Run(1);
  EXPECT_EQ(IndexOf("p.Update"), -1);
  journal.clear();
  p.gameObject().SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

// Waking and disabling a tree meet parents before children and siblings in order, for a hierarchy of any
// depth (a chain deeper than the call stack could hold one frame a level for).
TEST_F(LifecycleTest, ActivationWalksTheTreeParentsFirstAtAnyDepth) {
  Recorder& root = Make("root");
  Recorder& a = Make("a", &root.transform());
  Make("a1", &a.transform());
  Make("a2", &a.transform());
  Make("b", &root.transform());
  journal.clear();
  root.gameObject().SetActive(false);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"root.OnDisable", "a.OnDisable", "a1.OnDisable", "a2.OnDisable", "b.OnDisable"}));
  journal.clear();
  root.gameObject().SetActive(true);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"root.OnEnable", "a.OnEnable", "a1.OnEnable", "a2.OnEnable", "b.OnEnable"}));

  constexpr int kDepth = 200000;
  SceneObject& top = rt.CreateObject("deep");
  top.SetActive(false);
  Transform* at = &top.transform();
  for (int i = 0; i < kDepth; ++i) at = &rt.CreateObject("level", at).transform();
  Recorder& leaf = Make("leaf", at);
  journal.clear();
  top.SetActive(true);
  EXPECT_TRUE(leaf.gameObject().activeInHierarchy());
  EXPECT_EQ(journal, (std::vector<std::string>{"leaf.Awake", "leaf.OnEnable"}));
  journal.clear();
  top.SetActive(false);
  EXPECT_FALSE(leaf.gameObject().activeInHierarchy());
  EXPECT_EQ(journal, (std::vector<std::string>{"leaf.OnDisable"}));
}

TEST_F(LifecycleTest, InactiveChildIsNotAwokenUntilActivated) {
  auto& parent = rt.CreateObject("p");
  auto& child = rt.CreateObject("c", &parent.transform());
  child.SetActive(false);
  auto& r = child.AddComponent<Recorder>();
  EXPECT_TRUE(journal.empty());
  frames.Run(1);
  EXPECT_FALSE(r.hasStarted());
  child.SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

// The frame skips components that cannot update without reading them; a change made by an earlier
// component's Update must still count for a later one in the same pass, both ways.
TEST_F(LifecycleTest, EnablingAndActivationDuringUpdateCountForLaterComponentsAtOnce) {
  struct Case {
    const char* what;
    std::function<void(Recorder&later)> off, on;
  };
  const std::vector<Case> cases = {
      {"disabled and enabled", [](Recorder& b) { b.SetEnabled(false); }, [](Recorder& b) { b.SetEnabled(true); }},
      {"object deactivated and activated", [](Recorder& b) { b.gameObject().SetActive(false); },
       [](Recorder& b) { b.gameObject().SetActive(true); }},
      {"parent deactivated and activated", [](Recorder& b) { b.transform().parent()->gameObject().SetActive(false); },
       [](Recorder& b) { b.transform().parent()->gameObject().SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder& a = Make("a");
    Recorder& holder = Make("holder");
    Recorder& b = Make("b", &holder.transform());
    frames.Run(1);
    std::function<void(Recorder&)> next;
    a.onUpdate = [&](Recorder&) {
      if (next) next(b);
      next = nullptr;
    };
    next = c.off;
    journal.clear();
    frames.Run(1);
    EXPECT_EQ(IndexOf("b.Update"), -1);
    frames.Run(2);  // skipped while it cannot update
    EXPECT_EQ(IndexOf("b.Update"), -1);
    next = c.on;
    journal.clear();
    frames.Run(1);
    EXPECT_LT(IndexOf("a.Update"), IndexOf("b.Update"));
    EXPECT_NE(IndexOf("b.LateUpdate"), -1);
    rt.DestroyImmediate(a.gameObject());
    rt.DestroyImmediate(holder.gameObject());
  }
  // Never started: activated during Update, it starts on the next frame and updates from then on.
  Recorder& a = Make("a");
  auto& sleeper = rt.CreateObject("sleeper");
  sleeper.SetActive(false);
  sleeper.AddComponent<Recorder>().label = "s";
  frames.Run(2);
  a.onUpdate = [&](Recorder&) { sleeper.SetActive(true); };
  journal.clear();
  frames.Run(1);
  EXPECT_EQ(IndexOf("s.Update"), -1);
  journal.clear();
  frames.Run(1);
  EXPECT_LT(IndexOf("s.Start"), IndexOf("s.Update"));
}

TEST_F(LifecycleTest, RoutineCodeBeforeFirstWaitRunsAtOnceAndWaitsCountGameTime) {
  Recorder& a = Make("a");
  frames.Run(1);
  journal.clear();
  a.StartRoutine(a.Waiter(0.5f));
  EXPECT_EQ(journal, (std::vector<std::string>{"a.routine-begin"}));
  const float startedAt = Time::time();
  bool ended = frames.RunUntil([&] { return IndexOf("a.routine-end") != -1; }, 100);
  ASSERT_TRUE(ended);
  EXPECT_NEAR(Time::time() - startedAt, 0.5f, 1.0f / 60.0f + 1e-4f);
}

TEST_F(LifecycleTest, RoutineStopsByHandleAndWithItsObject) {
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  Recorder& c = Make("c");
  frames.Run(1);
  RoutineHandle h = a.StartRoutine(a.EveryFrame());
  b.StartRoutine(b.EveryFrame());
  c.StartRoutine(c.EveryFrame());
  frames.Run(1);
  journal.clear();
  a.StopRoutine(h);
  b.gameObject().SetActive(false);
  rt.Destroy(c.gameObject());  // at the end of this frame: its routine still ticks once
  frames.Run(1);
  EXPECT_EQ(IndexOf("a.tick"), -1);
  EXPECT_EQ(IndexOf("b.tick"), -1);
  EXPECT_NE(IndexOf("c.tick"), -1);
  journal.clear();
  frames.Run(3);
  EXPECT_EQ(IndexOf("a.tick"), -1);
  EXPECT_EQ(IndexOf("b.tick"), -1);
  EXPECT_EQ(IndexOf("c.tick"), -1);
  // A deactivated object's routine does not come back when the object does.
  b.gameObject().SetActive(true);
  frames.Run(2);
  EXPECT_EQ(IndexOf("b.tick"), -1);
  EXPECT_EQ(rt.routines().count(), 0);
}

// A timer waits game time as a routine does, goes again for as long as its step asks, runs in the same pass
// and order as the routines, and ends with its owner's object or by its handle.
TEST_F(LifecycleTest, TimersWaitLikeRoutinesInTheirOrderAndEndWithTheirOwner) {
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  Recorder& c = Make("c");
  frames.Run(1);
  journal.clear();
  a.rings = 3;
  const float startedAt = Time::time();
  a.StartTimer(0.5f, &Recorder::Ring);
  b.StartRoutine(b.Waiter(0.5f));
  c.rings = 100;
  c.StartTimer(0.5f, &Recorder::Ring);
  EXPECT_EQ(journal, (std::vector<std::string>{"b.routine-begin"})) << "a timer's step waits, even for 0 s";
  ASSERT_TRUE(frames.RunUntil([&] { return IndexOf("a.ring") != -1; }, 100));
  EXPECT_NEAR(Time::time() - startedAt, 0.5f, 1.0f / 60.0f + 1e-4f);
  std::erase_if(journal, [](const std::string& s) { return s.find("Update") != std::string::npos; });
  EXPECT_EQ(journal, (std::vector<std::string>{"b.routine-begin", "a.ring", "b.routine-end", "c.ring"}));
  journal.clear();
  frames.Run(35);  // 0.58 s: a rings twice more and is done; c rings every 0.1 s
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.ring"), 2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.ring"), 5);
  EXPECT_EQ(rt.routines().RunningCount(a), 0);
  EXPECT_EQ(rt.routines().RunningCount(c), 1);
  c.gameObject().SetActive(false);
  EXPECT_EQ(rt.routines().RunningCount(c), 0);
  c.gameObject().SetActive(true);
  RoutineHandle h = c.StartTimer(0.0f, &Recorder::Ring);
  EXPECT_TRUE(h);
  journal.clear();
  frames.Run(1);
  EXPECT_NE(IndexOf("c.ring"), -1);
  c.StopRoutine(h);
  journal.clear();
  frames.Run(30);
  EXPECT_EQ(IndexOf("c.ring"), -1);
  c.StartTimer(0.0f, &Recorder::Ring);
  rt.DestroyImmediate(c.gameObject());
  frames.Run(3);
  EXPECT_EQ(IndexOf("c.ring"), -1);
  EXPECT_EQ(rt.routines().count(), 0);
}

TEST_F(LifecycleTest, StoppingOneOwnersRoutinesLeavesEveryOtherOwnersRunning) {
  // Owners come and go (their memory reused), each with a few routines; stopping or destroying one touches
  // its own routines only, and every count stays exact.
  std::vector<Recorder*> owners;
  std::map<Recorder*, int> running;
  for (int i = 0; i < 12; ++i) owners.push_back(&Make("o" + std::to_string(i)));
  frames.Run(1);
  for (int round = 0; round < 4; ++round) {
    for (Recorder* r : owners) {
      r->StartRoutine(r->EveryFrame());
      r->StartRoutine(r->Waiter(100.0f));
      running[r] += 2;
    }
    frames.Run(1);
    Recorder* stopped = owners[static_cast<size_t>(round)];
    stopped->StopAllRoutines();
    running[stopped] = 0;
    Recorder*& replaced = owners[static_cast<size_t>(round + 4)];
    running.erase(replaced);
    rt.DestroyImmediate(replaced->gameObject());
    replaced = &Make("new" + std::to_string(round));
    running[replaced] = 0;
    journal.clear();
    frames.Run(1);
    for (Recorder* r : owners) {
      EXPECT_EQ(IndexOf(r->label + ".tick") != -1, running[r] > 0) << r->label << " round " << round;
      EXPECT_EQ(rt.routines().RunningCount(*r), running[r]) << r->label << " round " << round;
    }
  }
  int total = 0;
  for (const auto& [r, n] : running) total += n;
  EXPECT_EQ(rt.routines().count(), total);
}

// Whatever each waits for (time, a frame) and however it changes between waits, what falls due in one frame
// resumes in the order it was started, not in the order its time came.
TEST_F(LifecycleTest, RoutinesDueInOneFrameResumeInTheOrderTheyStarted) {
  Recorder& a = Make("a");
  Recorder& p = Make("p");
  Recorder& b = Make("b");
  Recorder& c = Make("c");
  frames.Run(1);
  a.StartRoutine(a.Waiter(0.25f));
  p.StartRoutine(p.EveryFrame());
  b.rings = 1;
  b.StartTimer(0.1f, &Recorder::Ring);
  c.StartRoutine(c.Waiter(0.05f));
  frames.SetDt(0.1);
  const auto frame = [&] {
    journal.clear();
    frames.Run(1);
    std::erase_if(journal, [](const std::string& s) { return s.find("Update") != std::string::npos; });
    return journal;
  };
  EXPECT_EQ(frame(), (std::vector<std::string>{"p.tick", "b.ring", "c.routine-end"}));
  EXPECT_EQ(frame(), (std::vector<std::string>{"p.tick"}));
  EXPECT_EQ(frame(), (std::vector<std::string>{"a.routine-end", "p.tick"}));

  Recorder& m = Make("m");
  Recorder& q = Make("q");
  frames.Run(1);
  m.StartRoutine(m.Mixed());
  p.StopAllRoutines();
  q.StartRoutine(q.EveryFrame());
  EXPECT_EQ(frame(), (std::vector<std::string>{"m.m1", "q.tick"}));
  EXPECT_EQ(frame(), (std::vector<std::string>{"m.m2", "q.tick"})) << "a routine that went from time to a frame";
  EXPECT_EQ(frame(), (std::vector<std::string>{"m.m3", "q.tick"}));
  EXPECT_EQ(rt.routines().RunningCount(m), 0);
  EXPECT_EQ(rt.routines().count(), 1);
}

TEST_F(LifecycleTest, AHandleToAnEndedRoutineStopsNothingThatCameAfterIt) {
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  frames.Run(1);
  a.rings = 1;
  const RoutineHandle old = a.StartTimer(0.0f, &Recorder::Ring);
  frames.Run(2);
  ASSERT_EQ(rt.routines().RunningCount(a), 0);
  const RoutineHandle fresh = b.StartRoutine(b.EveryFrame());  // may take the ended one's place
  EXPECT_NE(old, fresh);
  a.StopRoutine(old);
  b.StopRoutine(old);
  journal.clear();
  frames.Run(1);
  EXPECT_NE(IndexOf("b.tick"), -1);
  EXPECT_EQ(rt.routines().RunningCount(b), 1);
  b.StopRoutine(fresh);
  b.StopRoutine(fresh);
  EXPECT_EQ(rt.routines().RunningCount(b), 0);
  EXPECT_EQ(rt.routines().count(), 0);
}

// A component destroyed while it waits for its Start never starts, and one made next (in the pooled build it
// takes the freed memory) starts once, as any other.
TEST_F(LifecycleTest, AComponentDestroyedBeforeItsStartNeverStartsAndTheNextOneDoes) {
  frames.Run(1);
  Recorder& doomed = Make("doomed");
  rt.DestroyImmediate(doomed.gameObject());
  Make("next");
  journal.clear();
  frames.Run(2);
  EXPECT_EQ(IndexOf("doomed.Start"), -1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "next.Start"), 1);
  EXPECT_LT(IndexOf("next.Start"), IndexOf("next.Update"));
}

// Destroying and waking walk whole trees and call hooks on the way; a hook that destroys or makes another tree
// at once walks that one too, and both walks stay whole.
TEST_F(LifecycleTest, AHookThatDestroysOrMakesAnotherTreeMidWalkLeavesBothWhole) {
  Recorder& outer = Make("outer");
  Recorder& outerChild = Make("outerChild", &outer.transform());
  Recorder& outerGrandchild = Make("outerGrandchild", &outerChild.transform());
  Recorder& other = Make("other");
  Recorder& otherChild = Make("otherChild", &other.transform());
  const std::vector<Ref<SceneObject>> all{outer.gameObject().ref(), outerChild.gameObject().ref(),
                                          outerGrandchild.gameObject().ref(), other.gameObject().ref(),
                                          otherChild.gameObject().ref()};
  outer.onDestroy = [&](Recorder&) { rt.DestroyImmediate(other.gameObject()); };
  const int before = rt.liveObjectCount();
  rt.DestroyImmediate(outer.gameObject());
  for (const Ref<SceneObject>& o : all) EXPECT_FALSE(o);
  EXPECT_EQ(rt.liveObjectCount(), before - 5);

  // Two templates of a parent and two children; the first's root makes the second in its Awake.
  const auto makeTemplate = [&](const std::string& prefix) -> SceneObject& {
    SceneObject& root = rt.CreateDormantObject(prefix);
    for (int i = 1; i <= 2; ++i) {
      SceneObject& child = rt.CreateDormantObject(prefix + std::to_string(i));
      child.transform().SetParent(&root.transform(), false);
      child.AddComponent<Recorder>().label = prefix + std::to_string(i);
    }
    return root;
  };
  SceneObject& first = makeTemplate("t");
  first.AddComponent<AwakeProbe>();
  SceneObject& second = makeTemplate("u");
  gOnProbeAwake = [&](Component&) { rt.Instantiate(second, Vec3(0.0f), QuatIdentity()); };
  journal.clear();
  rt.Instantiate(first, Vec3(0.0f), QuatIdentity());
  gOnProbeAwake = nullptr;
  for (const char* label : {"t1", "t2", "u1", "u2"}) EXPECT_NE(IndexOf(std::string(label) + ".Awake"), -1) << label;
}

TEST_F(LifecycleTest, DelayedCallByName) {
  Recorder& a = Make("a");
  a.Invoke("Ping", 0.2f);
  EXPECT_TRUE(a.IsInvoking("Ping"));
  frames.Run(11);
  EXPECT_EQ(IndexOf("a.Ping"), -1);
  frames.Run(2);
  EXPECT_NE(IndexOf("a.Ping"), -1);
  EXPECT_FALSE(a.IsInvoking("Ping"));
  LogCapture log;
  a.Invoke("NoSuchOperation", 0.0f);
  EXPECT_TRUE(log.Contains("no operation named 'NoSuchOperation'"));
}

TEST_F(LifecycleTest, InstantiateClonesFieldsAndRemapsInnerReferences) {
  SceneObject& tmpl = rt.CreateDormantObject("Tmpl");
  SceneObject& inner = rt.CreateDormantObject("Inner");
  inner.transform().SetParent(&tmpl.transform(), false);
  inner.transform().SetLocalPosition(Vec3(0, 1, 0));
  struct Holder;
  auto& rec = tmpl.AddComponent<Recorder>();
  rec.label = "clone";
  EXPECT_TRUE(journal.empty());  // dormant: no hooks
  SceneObject& clone = rt.Instantiate(tmpl, Vec3(5, 0, 0), QuatIdentity());
  EXPECT_EQ(journal, (std::vector<std::string>{"clone.Awake", "clone.OnEnable"}));
  ASSERT_EQ(clone.transform().childCount(), 1);
  EXPECT_EQ(clone.transform().GetChild(0)->position(), Vec3(5, 1, 0));
  EXPECT_NE(&clone.transform().GetChild(0)->gameObject(), &inner);
  EXPECT_EQ(clone.GetComponent<Recorder>()->label, "clone");
}

// An Awake sees the whole tree that wakes with it as active, as it will be: the root of a freshly made
// template, or of a tree switched on, finds its children's components (a disabled one included). A child that
// an earlier Awake switches off again is not woken.
TEST_F(LifecycleTest, AnAwakeFindsTheComponentsOfTheChildrenThatWakeWithIt) {
  std::vector<std::string> found;
  gOnProbeAwake = [&](Component& c) {
    const Recorder* r = c.GetComponentInChildren<Recorder>();
    found.push_back(r ? r->label + (r->enabled() ? "" : " (disabled)") : "none");
    if (c.gameObject().name == "Shy") c.transform().GetChild(0)->gameObject().SetActive(false);
  };
  SceneObject& tmpl = rt.CreateDormantObject("Tmpl");
  tmpl.AddComponent<AwakeProbe>();
  SceneObject& body = rt.CreateDormantObject("Body");
  body.transform().SetParent(&tmpl.transform(), false);
  Recorder& attack = body.AddComponent<Recorder>();
  attack.label = "attack";
  attack.SetEnabled(false);
  rt.Instantiate(tmpl, Vec3(0, 0, 0), QuatIdentity());

  SceneObject& off = rt.CreateObject("Off");
  off.SetActive(false);
  off.AddComponent<AwakeProbe>();
  Make("child", &off.transform());
  off.SetActive(true);

  SceneObject& shy = rt.CreateObject("Shy");
  shy.SetActive(false);
  shy.AddComponent<AwakeProbe>();
  Recorder& hidden = Make("hidden", &shy.transform());
  journal.clear();
  shy.SetActive(true);
  gOnProbeAwake = nullptr;

  EXPECT_EQ(found, (std::vector<std::string>{"attack (disabled)", "child", "hidden"}));
  EXPECT_FALSE(hidden.gameObject().activeInHierarchy());
  EXPECT_EQ(IndexOf("hidden.Awake"), -1) << "a child switched off by its parent's Awake was woken";
  shy.transform().GetChild(0)->gameObject().SetActive(true);
  EXPECT_NE(IndexOf("hidden.Awake"), -1);
}

TEST_F(LifecycleTest, EventSkipsDeadSubscribers) {
  Event<> ev;
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  int calls = 0;
  ev.Subscribe(a.GetLifetime(), [&] { ++calls; });
  ev.Subscribe(b.GetLifetime(), [&] { calls += 10; });
  rt.DestroyImmediate(a.gameObject());
  ev.Invoke();
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(ev.Count(), 1);
}

}  // namespace

namespace {

class Killer : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> victim;
  void Start() override {
    if (victim) eng::Runtime::Get().DestroyImmediate(*victim);
  }
};

TEST(LifecycleStart, AStartThatDestroysAnotherStartingObjectAtOnceIsSafe) {
  eng::Runtime rt;
  eng::SceneObject& a = rt.CreateObject("A");
  eng::SceneObject& b = rt.CreateObject("B");
  auto& killer = a.AddComponent<Killer>();
  b.AddComponent<Killer>();  // queued to start after the killer, then freed by it
  killer.victim = b.ref();
  rt.Frame(1.0 / 60.0);
  EXPECT_FALSE(killer.victim);
}

}  // namespace
