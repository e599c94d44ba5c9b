// Animators from designer data: what validation refuses, and templates whose clones own their behaviours.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// Loads animator controllers from JSON fixtures and checks both outcomes: broken ones are refused
// with their faults listed, and a good template yields clones that play independently. A behaviour
// that counts state entries and a component that sums event arguments are registered by name so
// that designer data can use them, and the tests read their values back from each clone. Time
// moves in 0.1 s frames, so frame counts stand for times to set against state lengths and event
// times.
class HealRecorder : public StateMachineBehaviour {
 public:
  int entries = 0;
  std::string lastAnimatorObject;
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int) override {
    ++entries;
    // The object's name is read at the moment of entry, so a clone must be renamed before the
    // state is entered for the new name to appear.
    lastAnimatorObject = animator.gameObject().name + ":" + state.name;
  }
  static void Reflect(TypeBuilder<HealRecorder>& t) { t.Base<StateMachineBehaviour>(); }
};
// Data refers to the type by this registered name, not by the class name; the object exists only
// to register it during static initialisation.
Registration<HealRecorder> healRegistration("TestAnimHealRecorder");

class Counter : public Component {
 public:
  int total = 0;
  void Count(int n) { total += n; }
  // Publishing the method as an operation lets an animation event call it by name. Validation also
  // checks the argument against it, as the refused text "two" below shows.
  static void Reflect(TypeBuilder<Counter>& t) { t.Op("Count", &Counter::Count); }
};
Registration<Counter> counterRegistration("TestAnimCounter");

class AnimatorDataTest : public ::testing::Test {
 protected:
  Runtime rt;
  // Declared after the runtime it refers to, so it is built later and destroyed first.
  test::FrameDriver frames{rt, 0.1};
};

// Makes one text of all the errors, so a fragment is found whichever entry holds it and the order
// of errors does not matter.
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST_F(AnimatorDataTest, ValidationRefusesBrokenControllers) {
  struct Case {
    const char* file;
    std::vector<std::string> fragments;
  };
  // Each file holds several faults at once, so validation has to carry on past the first and
  // report the rest. The fragments are parts of messages; the text around them may change without
  // failing the test.
  const Case cases[] = {
      {"bad_animator.json",
       {
           "/Enemy: Animator: parameters[0] \"anim\": unknown type \"integer\"",
           "parameters[2]: parameter \"Injured\" is listed twice",
           "states[0] \"Idle\": length must be above 0",
           "states[1] \"any\": \"any\" is reserved",
           "states[2] \"Run\": events[0] \"Count\": time 1.5",
           "states[2] \"Run\": events[1] \"Count\": TestAnimCounter.Count takes an integer, got \"two\"",
           "transitions[0] (Idle -> Jump): unknown state \"Jump\"",
           "transitions[1] (Fly -> Run): unknown state \"Fly\"",
           "transitions[2] (any -> Run): conditions[0]: unknown parameter \"Speed\"",
           "transitions[3] (any -> Idle): conditions[0]: mode \"equals\" cannot test the bool parameter \"Injured\"",
           "transitions[4] (Run -> Idle): conditions[0]: unknown mode \"above\"",
           "transitions[5] (any -> Idle): needs a condition",
           "defaultState: no state named \"Walk\"",
       }},
      {"bad_field_types.json",
       {
           "states[0].length",
           "expected a number, got \"long\"",
           "unknown field 'lenght'",
           "Animator.transitions",
           "expected a list",
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Taken anew for each file, so objects left by one refused load would not hide those of the
    // next.
    const int before = rt.liveObjectCount();
    LoadResult r = SceneLoader::LoadSceneFile(test::SourcePath(std::string("tests/fixtures/anim/") + c.file));
    EXPECT_FALSE(r.ok);
    const std::string all = Joined(r.errors);
    for (const auto& f : c.fragments) EXPECT_NE(all.find(f), std::string::npos) << "missing: " << f << "\nin:\n" << all;
    EXPECT_NE(all.find(c.file), std::string::npos) << "errors name the file";
    EXPECT_EQ(rt.liveObjectCount(), before) << "a refused load leaves nothing behind";
  }
}

TEST_F(AnimatorDataTest, EveryCloneOfATemplateHasItsOwnBehaviourAndEvents) {
  LoadResult r = SceneLoader::LoadTemplateFile(test::SourcePath("tests/fixtures/anim/recruit.json"));
  ASSERT_TRUE(r.ok) << r.Message();
  // Both clones come from the same template root, so any state shared through it would show up in
  // the other clone or in the template.
  SceneObject& first = Instantiate(*r.roots[0], Vec3(0.0f), QuatIdentity());
  SceneObject& second = Instantiate(*r.roots[0], Vec3(5.0f, 0.0f, 0.0f), QuatIdentity());
  // Renamed before the first frame, because the recorder notes the name when a state is entered.
  first.name = "First";
  second.name = "Second";
  Animator* a1 = first.GetComponent<Animator>();
  Animator* a2 = second.GetComponent<Animator>();
  ASSERT_TRUE(a1 && a2);
  frames.Run(2);
  EXPECT_EQ(a1->currentState(), "Lying");
  EXPECT_TRUE(a1->GetBool("Injured")) << "the default from data";

  // Only the first clone's parameter changes; the second stays in Lying and is the control for the
  // checks that follow.
  a1->SetBool("Injured", false);  // the recruit joins the crowd
  frames.Run(1);
  EXPECT_EQ(a1->currentState(), "Heal");
  EXPECT_EQ(a2->currentState(), "Lying");
  EXPECT_EQ(first.GetComponent<HealRecorder>()->entries, 1);
  EXPECT_EQ(first.GetComponent<HealRecorder>()->lastAnimatorObject, "First:Heal");
  EXPECT_EQ(second.GetComponent<HealRecorder>()->entries, 0);
  EXPECT_EQ(r.roots[0]->GetComponent<HealRecorder>()->entries, 0) << "the template itself never plays";

  // Heal was entered in the frame before, so three more frames of 0.1 s take it beyond 0.25 s.
  frames.Run(3);  // past the event at 0.25 s
  EXPECT_EQ(first.GetComponent<Counter>()->total, 2);
  EXPECT_EQ(second.GetComponent<Counter>()->total, 0);

  // Back to Lying only after the Heal state's length, then healed again: a second entry.
  a1->SetBool("Injured", true);
  // The condition already holds, but about 0.4 s into Heal the transition still waits. Two frames
  // later, at about 0.6 s, Lying has taken over.
  frames.Run(1);
  EXPECT_EQ(a1->currentState(), "Heal");
  frames.Run(2);
  EXPECT_EQ(a1->currentState(), "Lying");
  a1->SetBool("Injured", false);
  frames.Run(1);
  // The same behaviour object counts both visits, so re-entering a state does not replace it.
  EXPECT_EQ(first.GetComponent<HealRecorder>()->entries, 2);
}

TEST_F(AnimatorDataTest, AnimatorIsRegisteredWithItsDesignerFields) {
  // Looks the type up by the name that scene files use; a null result stops the test before the
  // pointer is used below.
  const ComponentType* type = ComponentRegistry::Find("Animator");
  ASSERT_NE(type, nullptr);
  for (const char* f : {"parameters", "states", "transitions", "defaultState"})
    EXPECT_NE(type->FindField(f), nullptr) << f;
  EXPECT_NE(type->FindOperation("SetTrigger"), nullptr);
}

}  // namespace
