// The animator as game code drives it: parameters by name, transitions, state entry and animation events.
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// Points at the running fixture's journal between SetUp and TearDown. The recorders are made by
// the runtime and hold no link to the test, so they write through this pointer, and notes made
// while it is null are dropped.
std::vector<std::string>* gJournal = nullptr;
void Note(const std::string& s) {
  if (gJournal) gJournal->push_back(s);
}

// Journals each state entry as "label:state". A layer other than 0 adds "?layer", which makes the
// exact journal comparisons in the tests fail.
class EntryRecorder : public StateMachineBehaviour {
 public:
  std::string label = "b";
  std::function<void(Animator&)> onEnter;
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override {
    Note(label + ":" + state.name + (layer == 0 ? "" : "?layer"));
    // The hook runs after the note, so the entry is on record even when the hook changes the state
    // or destroys the object.
    if (onEnter) onEnter(animator);
  }
};

// The target of the animation events. Step adds the frame number, which lets a test check when an
// event fired, and Amount shows the argument that was passed.
class Receiver : public Component {
 public:
  std::string label = "r";
  void Step() { Note(label + ".Step@" + std::to_string(Time::frameCount())); }
  void Amount(int n) { Note(label + ".Amount(" + std::to_string(n) + ")"); }
  // Destroys the receiver's own object while the animator is still in the middle of firing events.
  void Vanish() { Runtime::Get().DestroyImmediate(gameObject()); }
  // Events carry a method name as text, so these strings have to match the names used in the
  // tests' AnimationEventData.
  static void Reflect(TypeBuilder<Receiver>& t) {
    t.Op("Step", &Receiver::Step).Op("Amount", &Receiver::Amount).Op("Vanish", &Receiver::Vanish);
  }
};
Registration<Receiver> receiverRegistration("TestAnimReceiver");

// The default is a float for every type: 2 gives the int 2, and 1 gives a bool that starts true.
AnimatorParameter Param(std::string name, std::string type, float def = 0.0f) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = std::move(type);
  p.defaultValue = def;
  return p;
}
// The length is in seconds. At the fixture's frame time of 0.1 s, the default of 1.0 lasts ten
// frames.
AnimatorStateData State(std::string name, float length = 1.0f, bool loop = true) {
  AnimatorStateData s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  return s;
}
// With exitTime set, the transition also waits until the state has run its length, and an empty
// condition list then means that time alone decides.
AnimatorTransition Transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                              bool exitTime = false) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.hasExitTime = exitTime;
  return t;
}
// The defaults suit bools and triggers, which are tested with "if" and need no threshold.
AnimatorCondition When(std::string parameter, std::string mode = "if", float threshold = 0.0f) {
  return AnimatorCondition{std::move(parameter), std::move(mode), threshold};
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override { gJournal = &journal; }
  void TearDown() override { gJournal = nullptr; }

  // The animator comes back empty. Tests fill in its parameters, states and transitions before the
  // first frame, which is when it enters its first state.
  Animator& MakeAnimator(const std::string& name = "Model") {
    SceneObject& o = rt.CreateObject(name);
    return o.AddComponent<Animator>();
  }
  // Call this after a.states is filled: it looks the state up by name, and assigning the list
  // later would drop the link. An unknown name attaches nothing and gives no error. Behaviours are
  // appended, so the order of calls is the order in which they are told.
  EntryRecorder& AddBehaviour(Animator& a, const std::string& state, const std::string& label) {
    auto& b = a.gameObject().AddComponent<EntryRecorder>();
    b.label = label;
    for (auto& s : a.states)
      if (s.name == state) s.behaviours.emplace_back(&b);
    return b;
  }

  // Declared before the runtime and so destroyed after it.
  std::vector<std::string> journal;
  Runtime rt;
  // Must follow rt, which it refers to. One frame is 0.1 s, so the frame counts in these tests
  // read as tenths of a second.
  test::FrameDriver frames{rt, 0.1};
};

// --- Parameters ------------------------------------------------------------------------------------------

TEST_F(AnimatorTest, ParametersKeepTheirKindAndDefaults) {
  Animator& a = MakeAnimator();
  a.parameters = {Param("anim", "int", 2), Param("speed", "float", 1.5f), Param("Injured", "bool", 1),
                  Param("MoveUp", "trigger")};
  // No frame has run yet, so the defaults must be readable, and the setters below must work,
  // before the animator starts.
  EXPECT_EQ(a.GetInteger("anim"), 2);
  EXPECT_FLOAT_EQ(a.GetFloat("speed"), 1.5f);
  EXPECT_TRUE(a.GetBool("Injured"));
  // GetBool also reads triggers, which is how these tests see whether one is still set.
  EXPECT_FALSE(a.GetBool("MoveUp"));

  a.SetInteger("anim", -7);
  a.SetFloat("speed", 0.25f);
  a.SetBool("Injured", false);
  a.SetTrigger("MoveUp");
  EXPECT_EQ(a.GetInteger("anim"), -7);
  EXPECT_FLOAT_EQ(a.GetFloat("speed"), 0.25f);
  EXPECT_FALSE(a.GetBool("Injured"));
  EXPECT_TRUE(a.GetBool("MoveUp"));
  a.ResetTrigger("MoveUp");
  EXPECT_FALSE(a.GetBool("MoveUp"));
}

TEST_F(AnimatorTest, UnknownParameterWarnsOnceNamingItAndTheObject) {
  Animator& a = MakeAnimator("Enemy");
  a.parameters = {Param("anim", "int")};
  LogCapture log;
  for (int i = 0; i < 5; ++i) a.SetInteger("amin", 1);  // every frame, as the enemy does
  a.SetTrigger("IsShootingFinish");
  // The five writes to "amin" give one warning and the single SetTrigger gives the other, so the
  // count is per name and not per call.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_NE(log.Lines()[0].text.find("\"amin\""), std::string::npos) << log.Lines()[0].text;
  EXPECT_NE(log.Lines()[0].text.find("/Enemy"), std::string::npos) << log.Lines()[0].text;
  EXPECT_NE(log.Lines()[1].text.find("\"IsShootingFinish\""), std::string::npos);
  EXPECT_EQ(a.GetInteger("anim"), 0);
}

TEST_F(AnimatorTest, WrongKindIsRefusedWithAWarning) {
  Animator& a = MakeAnimator();
  a.parameters = {Param("anim", "int", 1), Param("Injured", "bool")};
  LogCapture log;
  a.SetBool("anim", true);
  a.SetTrigger("Injured");
  // A conversion would have stored 9, so the 1 read below shows that the write was dropped.
  a.SetFloat("anim", 9.5f);
  EXPECT_EQ(a.GetInteger("anim"), 1);
  EXPECT_FALSE(a.GetBool("Injured"));
  // Three calls are refused, but two of them name "anim". The bound leaves open whether the second
  // of those warns again.
  EXPECT_GE(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("\"anim\" is int, not bool"));
}

// --- Transitions -----------------------------------------------------------------------------------------

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesIt) {
  Animator& a = MakeAnimator();
  a.parameters = {Param("MoveUp", "trigger"), Param("Ready", "bool")};
  // No defaultState is given, so the animator starts in the first state listed, Idle.
  a.states = {State("Idle"), State("Up"), State("Away")};
  // "Away -> Idle" tests the same trigger, but Away is not the current state, so it must not use
  // the trigger up.
  a.transitions = {Transition("Idle", "Up", {When("MoveUp"), When("Ready")}),
                   Transition("Away", "Idle", {When("MoveUp")})};
  frames.Run(1);
  a.SetTrigger("MoveUp");
  frames.Run(5);  // "Ready" is false: the transition that tests the trigger is not taken
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_TRUE(a.GetBool("MoveUp"));
  a.SetBool("Ready", true);
  frames.Run(1);
  EXPECT_EQ(a.currentState(), "Up");
  EXPECT_FALSE(a.GetBool("MoveUp")) << "the transition taken consumes its trigger";
  EXPECT_TRUE(a.GetBool("Ready")) << "bools are not consumed";
}

TEST_F(AnimatorTest, ConditionModes) {
  struct Case {
    const char* type;
    const char* mode;
    float threshold;
    float value;  // int, float or bool (non-zero = true)
    bool taken;
  };
  // The integer rows sit on and beside the threshold: "greater" than 2 is taken for 3 but not for
  // 2, and "less" is taken for 1 but not for 2.
  const Case cases[] = {
      {"int", "equals", 2, 2, true},      {"int", "equals", 2, 1, false},   {"int", "notEquals", 2, 1, true},
      {"int", "notEquals", 2, 2, false},  {"int", "greater", 2, 3, true},   {"int", "greater", 2, 2, false},
      {"int", "less", 2, 1, true},        {"int", "less", 2, 2, false},     {"float", "greater", 0.5f, 0.6f, true},
      {"float", "less", 0.5f, 0.6f, false}, {"bool", "if", 0, 1, true},     {"bool", "if", 0, 0, false},
      {"bool", "ifNot", 0, 0, true},      {"bool", "ifNot", 0, 1, false},   {"trigger", "if", 0, 1, true},
      {"trigger", "if", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.mode + " " + std::to_string(c.threshold) + " with " +
                 std::to_string(c.value));
    Animator& a = MakeAnimator();
    a.parameters = {Param("p", c.type)};
    a.states = {State("A"), State("B")};
    a.transitions = {Transition("A", "B", {When("p", c.mode, c.threshold)})};
    const std::string type = c.type;
    // Each kind goes through its own setter, because a setter of the wrong kind is refused. A
    // trigger has no setter for false, so its zero case is simply left unset.
    if (type == "int") a.SetInteger("p", static_cast<int>(c.value));
    else if (type == "float") a.SetFloat("p", c.value);
    else if (type == "bool") a.SetBool("p", c.value != 0);
    else if (c.value != 0) a.SetTrigger("p");
    // A single frame both enters A and tests its transitions. The value was set before that, so
    // starting must not put the parameters back to their defaults.
    frames.Run(1);
    EXPECT_EQ(a.currentState(), c.taken ? "B" : "A");
    // Removed so that the next case runs with just its own animator.
    rt.DestroyImmediate(a.gameObject());
  }
}

TEST_F(AnimatorTest, AnyStateTransitionsFollowAnIntAndComeFirst) {
  // The enemy's "anim": 0 idle, 1 running, 2 dead, set every frame.
  Animator& a = MakeAnimator();
  a.parameters = {Param("anim", "int"), Param("Hit", "trigger")};
  a.states = {State("Idle"), State("Run"), State("Dead"), State("Flinch")};
  a.defaultState = "Idle";
  // "Run -> Flinch" is listed first on purpose: when an "any" transition wins over it later, that
  // cannot come from the list order.
  a.transitions = {Transition("Run", "Flinch", {When("Hit")}), Transition("any", "Idle", {When("anim", "equals", 0)}),
                   Transition("any", "Run", {When("anim", "equals", 1)}),
                   Transition("any", "Dead", {When("anim", "equals", 2)})};
  AddBehaviour(a, "Run", "run");
  frames.Run(1);
  EXPECT_EQ(a.currentState(), "Idle");
  for (int i = 0; i < 10; ++i) {
    a.SetInteger("anim", 1);
    frames.Run(1);
  }
  EXPECT_EQ(a.currentState(), "Run");
  EXPECT_EQ(journal, std::vector<std::string>{"run:Run"}) << "a condition that keeps holding does not restart the state";
  // The first of the ten frames enters Run and the nine after it add about 0.9 s. A restart on
  // each frame would keep the time near zero.
  EXPECT_GT(a.timeInState(), 0.8f);
  // Both "Run -> Flinch" and "any -> Run" hold; the "any" one is first, and it does not restart Run.
  a.SetTrigger("Hit");
  frames.Run(1);
  EXPECT_EQ(a.currentState(), "Flinch");
  // Now the same condition does lead to an entry, since the current state is Flinch and not Run.
  a.SetInteger("anim", 1);
  frames.Run(1);
  EXPECT_EQ(a.currentState(), "Run");
  // "Run -> Flinch" and "any -> Dead" both hold: transitions from "any" are tried first.
  a.SetTrigger("Hit");
  a.SetInteger("anim", 2);
  frames.Run(1);
  EXPECT_EQ(a.currentState(), "Dead");
  EXPECT_TRUE(a.GetBool("Hit")) << "the trigger of the transition not taken stays set";
  // A Hit left set would let "Run -> Flinch" be taken once the animator is back in Run.
  a.ResetTrigger("Hit");
  a.SetInteger("anim", 1);
  frames.Run(1);
  EXPECT_EQ(a.currentState(), "Run");
  // One entry each from Idle, Flinch and Dead, and none for the frames spent staying in Run.
  EXPECT_EQ(journal, (std::vector<std::string>{"run:Run", "run:Run", "run:Run"}));
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheStateLength) {
  Animator& a = MakeAnimator();
  a.parameters = {Param("Go", "trigger")};
  // Shoot lasts 0.5 s, or five frames, and Idle uses the default 1.0 s, or ten.
  a.states = {State("Shoot", 0.5f, false), State("Idle"), State("Wave", 2.0f)};
  a.transitions = {Transition("Shoot", "Idle", {}, true), Transition("Idle", "Wave", {When("Go")}, true)};
  frames.Run(4);  // 0.4 s into Shoot
  EXPECT_EQ(a.currentState(), "Shoot");
  frames.Run(1);  // 0.5 s
  EXPECT_EQ(a.currentState(), "Idle");
  a.SetTrigger("Go");
  // Go holds from the first of these frames, but after nine Idle is only 0.9 s old. The tenth
  // frame reaches 1.0 s, and the trigger is consumed then and not earlier.
  frames.Run(9);
  EXPECT_EQ(a.currentState(), "Idle") << "a condition that holds still waits for the exit time";
  EXPECT_TRUE(a.GetBool("Go"));
  frames.Run(1);
  EXPECT_EQ(a.currentState(), "Wave");
  EXPECT_FALSE(a.GetBool("Go"));
}

// --- State behaviours ------------------------------------------------------------------------------------

TEST_F(AnimatorTest, BehavioursAreToldOnEveryEntryIncludingTheDefaultStateAtStart) {
  Animator& a = MakeAnimator();
  a.parameters = {Param("Injured", "bool")};
  a.states = {State("Heal"), State("Lying")};
  a.defaultState = "Heal";
  a.transitions = {Transition("any", "Lying", {When("Injured")}), Transition("Lying", "Heal", {When("Injured", "ifNot")})};
  AddBehaviour(a, "Heal", "heal");
  AddBehaviour(a, "Lying", "lying");
  EXPECT_TRUE(journal.empty()) << "nothing is entered before Start";
  frames.Run(1);
  EXPECT_EQ(journal, std::vector<std::string>{"heal:Heal"});
  a.SetBool("Injured", true);
  // Injured holds for three frames, yet Lying is journaled once: "any -> Lying" does not enter it
  // again while it is current.
  frames.Run(3);
  a.SetBool("Injured", false);
  frames.Run(3);
  a.SetBool("Injured", true);
  frames.Run(1);
  a.SetBool("Injured", false);
  frames.Run(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"heal:Heal", "lying:Lying", "heal:Heal", "lying:Lying", "heal:Heal"}));
  a.Play("Heal");  // Play re-enters even the current state
  // No frame runs between Play and this check, so a Play from outside a behaviour must enter the
  // state and tell its behaviours before it returns.
  EXPECT_EQ(journal.back(), "heal:Heal");
  EXPECT_EQ(journal.size(), 6u);
  EXPECT_FLOAT_EQ(a.timeInState(), 0.0f);
}

TEST_F(AnimatorTest, PlayBeforeTheFirstFrameReplacesTheDefaultState) {
  Animator& a = MakeAnimator();
  a.states = {State("Idle"), State("Hurt")};
  AddBehaviour(a, "Idle", "idle");
  AddBehaviour(a, "Hurt", "hurt");
  // The animator has not started, so Idle, the first state listed, would be its default. The
  // journal below shows that Idle is not entered even for a moment.
  a.Play("Hurt");
  frames.Run(2);
  EXPECT_EQ(a.currentState(), "Hurt");
  EXPECT_EQ(journal, std::vector<std::string>{"hurt:Hurt"});
}

TEST_F(AnimatorTest, AStateChangeFromABehaviourWaitsForTheOtherBehaviours) {
  Animator& a = MakeAnimator();
  a.states = {State("A"), State("B")};
  EntryRecorder& first = AddBehaviour(a, "A", "first");
  AddBehaviour(a, "A", "second");
  AddBehaviour(a, "B", "third");
  // Play is called here while A's behaviours are still being told. Entering B at once would give
  // "first:A", "third:B", "second:A", and "second" would hear of A after the animator had left it.
  first.onEnter = [](Animator& anim) { anim.Play("B"); };
  frames.Run(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"first:A", "second:A", "third:B"}));
  EXPECT_EQ(a.currentState(), "B");
}

TEST_F(AnimatorTest, BehavioursThatBounceForeverAreStopped) {
  Animator& a = MakeAnimator();
  a.states = {State("A"), State("B")};
  // Each state's behaviour asks for the other state, so the chain of entries has no end of its own
  // and one frame would never finish without a limit.
  AddBehaviour(a, "A", "a").onEnter = [](Animator& anim) { anim.Play("B"); };
  AddBehaviour(a, "B", "b").onEnter = [](Animator& anim) { anim.Play("A"); };
  LogCapture log;
  frames.Run(1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  // A loose upper bound, so the animator's exact limit can change without breaking this test.
  EXPECT_LE(journal.size(), 20u);
  frames.Run(2);  // the animator keeps working afterwards
}

TEST_F(AnimatorTest, ABehaviourThatDestroysTheAnimatorAtOnceEndsTheEntrySafely) {
  Animator& a = MakeAnimator();
  a.parameters = {Param("Die", "trigger")};
  a.states = {State("A"), State("B")};
  a.transitions = {Transition("any", "B", {When("Die")})};
  // Takes away the animator and both behaviours while the entry into B is under way, so the loop
  // over the behaviours has to notice and stop before "second".
  AddBehaviour(a, "B", "first").onEnter = [](Animator& anim) { Runtime::Get().DestroyImmediate(anim.gameObject()); };
  AddBehaviour(a, "B", "second");
  // The Ref tests false once the object is destroyed. The plain reference `a` dangles from then on
  // and must not be used after the trigger's frame.
  Ref<SceneObject> object(a.gameObject());
  frames.Run(1);
  a.SetTrigger("Die");
  frames.Run(2);
  EXPECT_FALSE(object);
  EXPECT_EQ(journal, std::vector<std::string>{"first:B"});
}

TEST_F(AnimatorTest, DestroyedOrDisabledBehavioursAreSkipped) {
  Animator& a = MakeAnimator();
  a.parameters = {Param("Go", "trigger")};
  a.states = {State("A"), State("B")};
  // "B -> A" needs 1.0 s in B, so it plays no part in the single frame run after the trigger.
  a.transitions = {Transition("any", "B", {When("Go")}), Transition("B", "A", {}, true)};
  EntryRecorder& gone = AddBehaviour(a, "B", "gone");
  EntryRecorder& off = AddBehaviour(a, "B", "off");
  AddBehaviour(a, "B", "kept");
  frames.Run(1);
  // Both behaviours were attached to B before this. One is destroyed and the next disabled, and
  // "kept", which comes after them, must still be told.
  rt.DestroyImmediate(gone);
  off.SetEnabled(false);
  a.SetTrigger("Go");
  frames.Run(1);
  EXPECT_EQ(journal, std::vector<std::string>{"kept:B"});
}

// --- Animation events ------------------------------------------------------------------------------------

TEST_F(AnimatorTest, EventsFireWhenTheStateTimePassesThemAndAgainEachLoop) {
  Animator& a = MakeAnimator();
  a.states = {State("Loop", 1.0f, true), State("Once", 0.5f, false)};
  // Listed out of time order: the event at 0.0 has to fire before the one at 0.25, and again at
  // the start of each loop.
  a.states[0].events = {AnimationEventData{0.25f, "Step", nullptr}, AnimationEventData{0.0f, "Amount", 3}};
  a.states[1].events = {AnimationEventData{0.35f, "Step", nullptr}};
  auto& r1 = a.gameObject().AddComponent<Receiver>();
  r1.label = "r1";
  auto& r2 = a.gameObject().AddComponent<Receiver>();
  r2.label = "r2";
  frames.Run(25);  // 2.5 s: the loop restarts at 1.0 and 2.0
  // Frame 3 reaches 0.3 s and so passes 0.25. One loop is ten frames, which puts the next two at
  // 13 and 23. Each event goes to both receivers, in the order they were added, before the next
  // event fires.
  EXPECT_EQ(journal, (std::vector<std::string>{"r1.Amount(3)", "r2.Amount(3)", "r1.Step@3", "r2.Step@3",
                                               "r1.Amount(3)", "r2.Amount(3)", "r1.Step@13", "r2.Step@13",
                                               "r1.Amount(3)", "r2.Amount(3)", "r1.Step@23", "r2.Step@23"}));
  journal.clear();
  a.Play("Once");
  // Once starts after frame 25, so frame 29 is 0.4 s in and passes 0.35. Twenty frames cover its
  // 0.5 s length four times over.
  frames.Run(20);
  EXPECT_EQ(journal, (std::vector<std::string>{"r1.Step@29", "r2.Step@29"})) << "a state that does not loop fires once";
}

TEST_F(AnimatorTest, AnObjectShownAgainStartsOverFromItsFirstState) {
  // A pop-up: shows, hides itself from an event, and plays the same way every time it is shown again,
  // whether its object or a parent was hidden, or the animator itself was switched off.
  SceneObject& parent = rt.CreateObject("Canvas");
  Animator& a = MakeAnimator("PopUp");
  a.gameObject().transform().SetParent(&parent.transform(), false);
  a.parameters = {Param("Big", "bool", 0), Param("Go", "trigger")};
  a.states = {State("Show", 0.5f, false), State("Gone", 1.0f, true)};
  a.states[0].events = {AnimationEventData{0.0f, "Amount", 1}, AnimationEventData{0.3f, "Step", nullptr}};
  a.transitions = {Transition("Show", "Gone", {When("Go")})};
  AddBehaviour(a, "Show", "show");
  a.gameObject().AddComponent<Receiver>();
  const std::vector<std::string> onePlay = {"show:Show", "r.Amount(1)", "r.Step@"};
  // Returns the journal since the last call and empties it, so it can be checked only once per
  // play.
  auto played = [&] {
    std::vector<std::string> seen;
    // Cuts the frame number but keeps the '@': "r.Step@3" becomes "r.Step@", while a note without
    // one stays whole. Later plays fall on other frames and could not be compared otherwise.
    for (const std::string& j : journal) seen.push_back(j.substr(0, j.find('@') + (j.find('@') != std::string::npos)));
    journal.clear();
    return seen;
  };
  frames.Run(10);
  EXPECT_EQ(played(), onePlay);
  a.SetBool("Big", true);
  // Moves on to Gone, so that starting over in Show can be told from resuming where the animator
  // was.
  a.SetTrigger("Go");
  frames.Run(1);
  ASSERT_EQ(a.currentState(), "Gone");
  journal.clear();

  struct Hide {
    const char* how;
    std::function<void(bool)> set;
  };
  // Three ways to stop the animator, each undone by the same function called with true.
  const Hide hides[] = {{"its object", [&](bool on) { a.gameObject().SetActive(on); }},
                        {"a parent", [&](bool on) { parent.SetActive(on); }},
                        {"the animator", [&](bool on) { a.SetEnabled(on); }}};
  for (const Hide& h : hides) {
    SCOPED_TRACE(h.how);
    // Nothing leads out of Gone, so no transition can use this trigger up. If it survived the
    // hiding, it would send Show straight on to Gone.
    a.SetTrigger("Go");  // set while shown: forgotten with the rest of the parameters
    h.set(false);
    frames.Run(3);
    EXPECT_TRUE(journal.empty()) << "a hidden animator does nothing";
    h.set(true);
    frames.Run(1);
    EXPECT_EQ(a.currentState(), "Show");
    EXPECT_FALSE(a.GetBool("Big")) << "parameters are back to their defaults";
    EXPECT_FALSE(a.GetBool("Go"));
    // With the frame above this makes ten, as many as in the first play.
    frames.Run(9);
    EXPECT_EQ(played(), onePlay);
    EXPECT_EQ(a.currentState(), "Show");
    // Back to Gone, so the next way of hiding starts from the same place.
    a.SetTrigger("Go");
    frames.Run(1);
    EXPECT_EQ(a.currentState(), "Gone");
    journal.clear();
  }
  // A state asked for by code right after showing wins over starting over.
  a.gameObject().SetActive(false);
  a.gameObject().SetActive(true);
  a.Play("Gone");
  frames.Run(2);
  EXPECT_EQ(a.currentState(), "Gone");
  // Gone has neither events nor a behaviour, so any note here would mean that Show had been
  // entered first.
  EXPECT_TRUE(journal.empty());
}

TEST_F(AnimatorTest, SeveralLoopsInOneFrameFireEachTime) {
  Animator& a = MakeAnimator();
  a.states = {State("Fast", 0.04f, true)};
  a.states[0].events = {AnimationEventData{0.01f, "Step", nullptr}};
  a.gameObject().AddComponent<Receiver>();
  frames.Run(1);  // 0.1 s holds occurrences at 0.01, 0.05, 0.09
  EXPECT_EQ(journal.size(), 3u);
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnce) {
  Animator& a = MakeAnimator("Page");
  a.states = {State("Loop", 0.2f, true)};
  // In 1.0 s this 0.2 s loop comes round about five times, and no component has a method of this
  // name, so a warning per firing would give several.
  a.states[0].events = {AnimationEventData{0.05f, "RandomText", nullptr}};
  LogCapture log;
  frames.Run(10);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("\"RandomText\" has no receiver")) << ::testing::PrintToString(log.Texts());
  EXPECT_TRUE(log.Contains("/Page"));
}

TEST_F(AnimatorTest, AnEventThatDestroysItsObjectAtOnceEndsTheUpdateSafely) {
  Animator& a = MakeAnimator();
  a.states = {State("Loop", 1.0f, true)};
  // Both events fall within the first 0.1 s frame, so Step is already due when Vanish destroys the
  // object. Going on to it would use an animator that is gone.
  a.states[0].events = {AnimationEventData{0.05f, "Vanish", nullptr}, AnimationEventData{0.06f, "Step", nullptr}};
  a.gameObject().AddComponent<Receiver>();
  Ref<SceneObject> object(a.gameObject());
  frames.Run(3);
  EXPECT_FALSE(object);
  EXPECT_TRUE(journal.empty());
}

TEST_F(AnimatorTest, AnEventThatChangesStateStopsTheOldStatesEvents) {
  Animator& a = MakeAnimator();
  a.states = {State("A", 1.0f), State("B", 1.0f)};
  // Receiver binds no "Play", so this event has to reach the animator's own Play, with "B" as its
  // argument. Step is due in the same frame but belongs to A, which has been left by then.
  a.states[0].events = {AnimationEventData{0.01f, "Play", "B"}, AnimationEventData{0.02f, "Step", nullptr}};
  a.gameObject().AddComponent<Receiver>();
  frames.Run(1);
  EXPECT_EQ(a.currentState(), "B");
  EXPECT_TRUE(journal.empty());
}

}  // namespace
