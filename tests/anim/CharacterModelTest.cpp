// CharacterModel: the pose follows the animator's state through the designer's list, changes blend in, the
// stride follows how far the character really moves (the same at any frame rate), the measured speed drives
// the animator's idle/run transitions, and the gun drawn is the one shown.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/CharacterModel.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/Validation.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// As in the animator tests, but the mode has to be given, since "Speed" is compared with a number.
AnimatorCondition When(std::string parameter, std::string mode, float threshold = 0.0f) {
  return AnimatorCondition{std::move(parameter), std::move(mode), threshold};
}

// Length and looping keep their defaults, which do not matter here because the transitions follow
// parameters and not time.
AnimatorStateData State(std::string name) {
  AnimatorStateData s;
  s.name = std::move(name);
  return s;
}

// A figure on its own object with an idle/run/cheer animator driven by "Speed" and "Cheer".
CharacterModel& MakeCharacter(SceneObject& o) {
  Animator& a = o.AddComponent<Animator>();
  a.parameters = {AnimatorParameter{"Speed", "float", 0.0f}, AnimatorParameter{"Cheer", "trigger", 0.0f}};
  // Wave is a state that the pose list below leaves out, kept for testing what such a state shows.
  for (const char* s : {"Idle", "Run", "Cheer", "Wave"}) a.states.push_back(State(s));
  a.defaultState = "Idle";
  // The two "Speed" conditions share the limit 0.5 and exclude each other, so a given speed cannot
  // make the figure flip between Idle and Run.
  a.transitions = {AnimatorTransition{"any", "Cheer", false, false, {When("Cheer", "if")}},
                   AnimatorTransition{"Idle", "Run", false, false, {When("Speed", "greater", 0.5f)}},
                   AnimatorTransition{"Run", "Idle", false, false, {When("Speed", "less", 0.5f)}}};
  CharacterModel& c = o.AddComponent<CharacterModel>();
  c.poses = {{"Idle", CharacterPoseKind::Idle}, {"Run", CharacterPoseKind::Run}, {"Cheer", CharacterPoseKind::Cheer}};
  // One unit walked is one full stride cycle, and 4 units a second gives a stride of 1. Walking at
  // 1.75 therefore gives 1.75 / 4, or about 0.44.
  c.strideLength = 1.0f;
  c.runSpeed = 4.0f;
  return c;
}

class CharacterModelTest : public ::testing::Test {
 protected:
  // Moves `o` along +z at `speed` for `seconds`, one step a frame.
  void Walk(SceneObject& o, float speed, double seconds) {
    // Rounded and not cut off, since the division can land just under a whole number: 0.5 s at 60
    // frames a second has to be 30 steps.
    const int n = static_cast<int>(std::lround(seconds / frames.dt()));
    for (int i = 0; i < n; ++i) {
      // The object moves before the frame runs, so that frame's update sees the step and can
      // measure a speed from it.
      o.transform().SetPosition(o.transform().position() + Vec3(0, 0, speed * static_cast<float>(frames.dt())));
      frames.Run(1);
    }
  }

  Runtime rt;
  test::FrameDriver frames{rt, 1.0 / 60.0};
};

TEST_F(CharacterModelTest, StandsIdleRunsWhileMovingAndBlendsEachChange) {
  SceneObject& o = rt.CreateObject("Agent");
  CharacterModel& c = MakeCharacter(o);
  Animator& a = *o.GetComponent<Animator>();
  frames.Run(30);
  EXPECT_EQ(a.currentState(), "Idle");
  CharacterSample s = c.Sample();
  EXPECT_EQ(s.pose, CharacterPoseKind::Idle);
  EXPECT_FLOAT_EQ(s.blend, 1.0f) << "the first pose is taken as it stands";
  EXPECT_FLOAT_EQ(s.stride, 0.0f);

  Walk(o, 4.0f, 0.5);
  EXPECT_EQ(a.currentState(), "Run");
  EXPECT_NEAR(a.GetFloat("Speed"), 4.0f, 0.05f) << "the measured speed reaches the animator";
  s = c.Sample();
  EXPECT_EQ(s.pose, CharacterPoseKind::Run);
  // The pose blended from is still reported after the blend has finished.
  EXPECT_EQ(s.previous, CharacterPoseKind::Idle);
  EXPECT_FLOAT_EQ(s.blend, 1.0f);
  EXPECT_NEAR(s.stride, 1.0f, 0.02f);

  // Stopping: the speed falls away, the animator goes back to idle and the pose blends over.
  frames.Run(30);
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_LT(c.Sample().stride, 0.05f);

  a.SetTrigger("Cheer");
  // The first frame takes the transition and the second moves the blend on, so it is caught
  // between 0 and 1.
  frames.Run(2);
  s = c.Sample();
  EXPECT_EQ(s.pose, CharacterPoseKind::Cheer);
  EXPECT_EQ(s.previous, CharacterPoseKind::Idle);
  EXPECT_GT(s.blend, 0.0f);
  EXPECT_LT(s.blend, 1.0f) << "a change of pose blends in";
  frames.RunSeconds(CharacterModel::kBlendTime);
  EXPECT_FLOAT_EQ(c.Sample().blend, 1.0f);
  // The extra frame time is the second of the two frames above. The tolerance is a little over one
  // frame of 1/60 s.
  EXPECT_NEAR(c.Sample().poseTime, CharacterModel::kBlendTime + frames.dt(), 0.02f);

  // A state the list leaves out plays the run, whose stride says whether the character moves.
  a.Play("Wave");
  frames.Run(1);
  EXPECT_EQ(c.Sample().pose, CharacterPoseKind::Run);
}

// Each rate needs a runtime and driver of its own, so this test does not use the fixture.
TEST(CharacterModel, TheStrideFollowsTheDistanceCoveredAtAnyFrameRate) {
  std::vector<float> phases;
  for (double fps : {30.0, 60.0, 144.0}) {
    Runtime runtime;
    test::FrameDriver driver(runtime, 1.0 / fps);
    SceneObject& o = runtime.CreateObject("Agent");
    CharacterModel& c = MakeCharacter(o);
    // One frame at rest before the phase is read, so the distance is counted from a position the
    // model has already seen.
    driver.Run(1);
    const float start = c.Sample().phase;
    // Two seconds at each rate: 60, 120 and 288 frames, covering the same 3.5 units in steps of
    // different size.
    const int n = static_cast<int>(std::lround(2.0 * fps));
    for (int i = 0; i < n; ++i) {
      o.transform().SetPosition(o.transform().position() + Vec3(0.0f, 0.0f, 1.75f / static_cast<float>(fps)));
      driver.Run(1);
    }
    // 3.5 units at one cycle a unit: half a cycle on.
    float moved = c.Sample().phase - start;
    // Keeps the part within one cycle. It also covers a phase that wrapped: from 0.7 to 0.2 the
    // difference is -0.5, and taking away its floor of -1 gives 0.5.
    moved -= std::floor(moved);
    phases.push_back(moved);
    EXPECT_NEAR(c.Sample().stride, 1.75f / 4.0f, 0.02f) << fps << " fps";
  }
  for (float p : phases) EXPECT_NEAR(p, 0.5f, 1e-3f);
}

TEST_F(CharacterModelTest, AJumpToANewPlaceIsNoStride) {
  SceneObject& o = rt.CreateObject("Agent");
  CharacterModel& c = MakeCharacter(o);
  frames.Run(2);
  const float phase = c.Sample().phase;
  // Taken as movement, 40 units in one frame of 1/60 s would be 2400 units a second, and "Speed"
  // would send the animator to Run.
  o.transform().SetPosition(Vec3(0, 0, 40));  // a reset puts the crowd back on the road's start
  frames.Run(1);
  EXPECT_FLOAT_EQ(c.Sample().phase, phase);
  EXPECT_FLOAT_EQ(c.Sample().stride, 0.0f);
  EXPECT_EQ(o.GetComponent<Animator>()->currentState(), "Idle");
}

TEST_F(CharacterModelTest, DrawsTheFirstShownGunAndFindsTheAnimatorAbove) {
  SceneObject& root = rt.CreateObject("Agent");
  Animator& a = root.AddComponent<Animator>();
  a.states = {State("Dead")};
  // The model sits on a child with no animator of its own, so it has to look upwards for one.
  SceneObject& body = rt.CreateObject("Body", &root.transform());
  CharacterModel& c = body.AddComponent<CharacterModel>();
  c.poses = {{"Dead", CharacterPoseKind::Dead}};
  std::vector<SceneObject*> guns;
  for (const char* name : {"Ak", "Bomb", "Rocket"}) {
    guns.push_back(&rt.CreateObject(name, &root.transform()));
    // The order of this list sets the number Sample reports: Ak is 1, Bomb 2 and Rocket 3, with 0
    // for none.
    c.guns.emplace_back(guns.back());
    guns.back()->SetActive(false);
  }
  frames.Run(1);
  EXPECT_EQ(c.Sample().pose, CharacterPoseKind::Dead) << "the animator on the parent drives the pose";
  EXPECT_EQ(c.Sample().gun, 0) << "no gun shown: empty hands";
  // No frame runs between these changes and the checks, so Sample has to look at the guns when it
  // is asked.
  guns[2]->SetActive(true);
  EXPECT_EQ(c.Sample().gun, 3);
  // Rocket was shown earlier and still is, but Bomb comes first in the list and wins.
  guns[1]->SetActive(true);
  EXPECT_EQ(c.Sample().gun, 2);
  // The numbers do not move up: with Bomb gone, Rocket is still 3.
  rt.DestroyImmediate(*guns[1]);
  EXPECT_EQ(c.Sample().gun, 3) << "a destroyed gun is skipped";
}

TEST(CharacterModelData, AStateListedTwiceOrAnUnknownPoseIsRefusedNamingIt) {
  struct Case {
    const char* poses;
    const char* fragment;
  };
  // The message has to point at the second "Run", the entry with index 1, and for the unknown pose
  // it has to repeat the word given.
  const Case cases[] = {
      {R"([{"state": "Run", "pose": "run"}, {"state": "Run", "pose": "cheer"}])",
       "poses[1]: state \"Run\" is listed twice"},
      {R"([{"state": "Run", "pose": "dance"}])", "dance"},
  };
  for (const Case& c : cases) {
    Runtime rt;
    const Json scene = Json::parse(std::string(R"({"objects": [{"name": "Agent", "components": [
        {"type": "CharacterModel", "poses": )") +
                                   c.poses + "}]}]}");
    const LoadResult r = SceneLoader::LoadSceneJson(scene, "chars.json", ".");
    EXPECT_FALSE(r.ok) << c.poses;
    EXPECT_NE(r.Message().find(c.fragment), std::string::npos) << r.Message();
    // The message must also name the object, so that the entry can be found in a scene with many
    // characters.
    EXPECT_NE(r.Message().find("/Agent"), std::string::npos) << r.Message();
  }
}

}  // namespace
