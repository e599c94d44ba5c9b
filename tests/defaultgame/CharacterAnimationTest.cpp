// The default game's characters: their animators hold every state and transition the templates' figures and
// the game's parameters use, and in a real seeded level the crowd stands idle on the start page, runs while
// it moves, cheers at the finish, takes the kick of its guns, shot enemies fall, and recruits lie injured until they
// get up and join.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "combat/Enjured.h"
#include "defaultgame/GameSession.h"
#include "game/Agents.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "paths/PathFollower.h"
#include "platform/anim/Animator.h"
#include "platform/anim/CharacterModel.h"
#include "platform/core/Log.h"

using namespace eng;

namespace {

// Checks the characters' animation twice, first as data and then in play. The template test loads
// each character without running it and compares the names that the animator, the figure's poses
// and the game's parameters must share. The level test plays one seeded level and, in each frame,
// sorts the started figures into enemies, recruits and agents, then tallies the expected poses or
// records a fault. Its verdict comes after the run, from the fault list and the tallies together.
// Both tests find a figure's animator on its own object first and otherwise among its parents.
Animator* AnimatorOf(const CharacterModel& c) {
  if (Animator* own = c.gameObject().GetComponent<Animator>()) return own;
  return c.GetComponentInParent<Animator>();
}

// One condition on the parameter is enough, and several transitions between the same two states
// are all tried. The value a condition compares with is not looked at. "any" is matched as a plain
// name, like other states.
bool HasTransition(const Animator& a, const std::string& from, const std::string& to, const std::string& parameter) {
  for (const AnimatorTransition& t : a.transitions)
    if (t.from == from && t.to == to)
      for (const AnimatorCondition& c : t.conditions)
        if (c.parameter == parameter) return true;
  return false;
}

TEST(CharacterTemplates, AnimatorsHoldEveryStateAndTransitionTheFiguresAndTheGameUse) {
  struct Case {
    const char* file;
    std::map<std::string, std::string> parameters;        // set by the game or the figure: name -> kind
    std::vector<std::array<const char*, 3>> transitions;  // from, to, parameter
    // Whether the template's root must carry Agents; a template that has it without being expected
    // to fails as well.
    bool guns;
  };
  const Case cases[] = {
      {"agent.json",
       {{"IsShootingFinish", "trigger"}, {"Speed", "float"}},
       {{"Idle", "Run", "Speed"}, {"Run", "Idle", "Speed"}, {"any", "Cheer", "IsShootingFinish"}},
       true},
      {"enemy.json",
       {{"anim", "int"}},
       {{"Run", "Idle", "anim"}, {"Idle", "Run", "anim"}, {"any", "Dead", "anim"}},
       false},
      {"recruit.json",
       {{"Injured", "bool"}, {"IsShootingFinish", "trigger"}, {"Speed", "float"}},
       {{"Stand", "Lying", "Injured"}, {"Lying", "Stand", "Injured"}, {"Stand", "Cheer", "IsShootingFinish"}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Runtime rt;
    LogCapture log;
    const LoadResult r = SceneLoader::LoadTemplateFile(test::SourcePath(std::string("assets/templates/") + c.file));
    ASSERT_TRUE(r.ok) << r.Message();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    const std::vector<CharacterModel*> models = r.roots[0]->GetComponentsInChildren<CharacterModel>(true);
    ASSERT_EQ(models.size(), 1u) << "one figure per character";
    const CharacterModel& model = *models[0];
    const Animator* a = AnimatorOf(model);
    ASSERT_NE(a, nullptr) << "the figure has no animator to follow";

    // Comparing the two as sets finds a state without a pose as well as a pose without a state.
    // Two poses for one state count as one.
    std::set<std::string> states, posed;
    for (const AnimatorStateData& s : a->states) states.insert(s.name);
    for (const CharacterPoseEntry& e : model.poses) {
      EXPECT_TRUE(states.count(e.state)) << "the figure poses state \"" << e.state << "\" the animator lacks";
      posed.insert(e.state);
    }
    EXPECT_EQ(posed, states) << "every state of the animator has a pose of its own";
    for (const auto& [name, kind] : c.parameters) {
      bool found = false;
      // Name and kind must match on the same parameter: a "Speed" of kind "int" counts as missing
      // where "float" is asked for.
      for (const AnimatorParameter& p : a->parameters) found = found || (p.name == name && p.type == kind);
      EXPECT_TRUE(found) << "parameter \"" << name << "\" (" << kind << ") is missing";
    }
    for (const auto& [from, to, parameter] : c.transitions)
      EXPECT_TRUE(HasTransition(*a, from, to, parameter)) << from << " -> " << to << " on " << parameter;

    // The gun in the figure's hand is the gun model the game shows.
    const Agents* agents = r.roots[0]->GetComponent<Agents>();
    ASSERT_EQ(agents != nullptr, c.guns);
    if (agents) {
      // The sizes must agree before the loop, which uses one index for both lists.
      ASSERT_EQ(model.guns.size(), agents->wepons.size());
      for (size_t i = 0; i < model.guns.size(); ++i)
        EXPECT_TRUE(model.guns[i] && model.guns[i] == agents->wepons[i].wepons.Raw()) << "gun slot " << i;
    }
  }
}

TEST(CharacterTemplates, ASeededLevelIdlesRunsCheersFallsAndRecruits) {
  test::Session session(1, true, 1);
  // These count figures times frames, not figures: one fallen enemy adds 1 to fallen in each frame
  // it lies there.
  int idleBeforeStart = 0, running = 0, cheering = 0, fallen = 0, lying = 0, gettingUp = 0, kicks = 0;
  std::vector<std::string> faults;
  // The pointers in these three maps serve only as keys and are not followed later. Each value is
  // the time of the first frame in which the state was noticed, from which the grace periods below
  // run.
  std::map<const Agents*, double> finishedAt;
  std::map<const Enjured*, double> recruitedAt;
  std::map<const CharacterModel*, double> firstSeen;
  // A fault usually lasts for many frames, so only the first five are kept.
  auto fault = [&](const std::string& what) {
    if (faults.size() < 5) faults.push_back(what + " at " + std::to_string(Time::timeAsDouble()) + " s");
  };
  // Negative means the level has not started yet.
  double startedAt = -1.0;
  const auto results = session.Play(200.0, [&](Runtime& rt) {
    const GameManager* game = GameManager::instance;
    const Crawd* crowd = Crawd::instance;
    if (!game || !crowd) return;
    const double now = Time::timeAsDouble();
    if (game->isGameStart && startedAt < 0.0) startedAt = now;
    // Both null checks come first, and a follower set to move at zero speed counts as standing, so
    // its agents are not expected to run.
    const bool moving = crowd->follower && crowd->follower->move && crowd->follower->speed > 0.0f;
    for (CharacterModel* c : rt.FindObjectsOfType<CharacterModel>()) {
      if (!c->hasStarted()) continue;
      if (c->build == CharacterBuild::Enemy) {
        // A shot enemy's body leaves the root that ran it and falls where it was hit.
        if (c->transform().parent()) continue;
        // Reached only once the body has no parent, so an enemy's 0.1 s to take the Dead pose runs
        // from leaving its root, not from when it appeared.
        if (!firstSeen.count(c)) firstSeen[c] = now;
        if (c->Sample().pose == CharacterPoseKind::Dead)
          ++fallen;
        else if (now - firstSeen[c] > 0.1)
          fault("a shot enemy stands in " +
                (AnimatorOf(*c) ? AnimatorOf(*c)->currentState() : std::string("no animator")) + " pose " +
                std::to_string(int(c->Sample().pose)));
        continue;
      }
      const Animator* a = AnimatorOf(*c);
      if (!a) continue;
      if (!firstSeen.count(c)) firstSeen[c] = now;
      const std::string& state = a->currentState();
      const CharacterSample s = c->Sample();
      const Agents* agent = c->GetComponentInParent<Agents>();
      const Enjured* recruit = c->GetComponentInParent<Enjured>();
      // Has to come before the agent branch: the recruit template carries Agents too, and a
      // recruit held to the agents' rules would be faulted for lying down. The continue at the end
      // keeps it out of them even after it has joined.
      if (recruit) {
        if (recruit->isenjured) {
          if (s.pose == CharacterPoseKind::Lying)
            ++lying;
          else if (now - firstSeen[c] > 0.2)
            fault("a waiting recruit stands");
        } else if (!recruitedAt.count(recruit)) {
          // The first frame in which it is no longer injured only sets the clock. With 12.0
          // stored, GetUp poses count in later frames before 12.5.
          recruitedAt[recruit] = now;
        } else if (now - recruitedAt[recruit] < 0.5 && s.pose == CharacterPoseKind::GetUp) {
          ++gettingUp;
        }
        continue;
      }
      if (agent) {
        // Won and lost are ruled out so that only the start page is held to the idle rule, not the
        // end of a level.
        if (!game->isGameStart && !game->isWon && !game->isLost) {
          if (state == "Idle" && s.pose == CharacterPoseKind::Idle && s.sinceShot > 1.0f)
            ++idleBeforeStart;
          else if (now > 0.2)
            fault("an agent on the start page is " + state + " or fires");
        }
        if (s.sinceShot < 0.02f) ++kicks;  // its gun fired within the last frame
        // Tested before the running rule, because the crowd may still be moving when an agent
        // finishes and a cheering agent would then be faulted for not running.
        if (agent->isfinished) {
          if (!finishedAt.count(agent)) finishedAt[agent] = now;
          // Time for the change to Cheer: an agent that finished at 40.0 is judged only after
          // 40.6.
          if (now - finishedAt[agent] > 0.6) {
            if (state == "Cheer" && s.pose == CharacterPoseKind::Cheer)
              ++cheering;
            else
              fault("an agent over the finish is " + state);
          }
        } else if (moving && now - startedAt > 0.5) {
          // An agent on the inside of a tight bend covers less ground than the crowd: a shorter stride, but
          // a stride.
          if (state == "Run" && s.pose == CharacterPoseKind::Run && s.stride > 0.25f)
            ++running;
          else
            fault("a running agent is " + state + " with stride " + std::to_string(s.stride));
        }
      }
    }
  });
  // Must stop the test when it fails, since results[0] is read next.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].won) << results[0].line;
  EXPECT_TRUE(faults.empty()) << faults.front();
  // An empty fault list alone would also pass if no figure had ever been looked at, so each kind
  // of behaviour must have been seen.
  EXPECT_GT(idleBeforeStart, 0);
  // Twenty agents running for 51 frames would give 1020 and pass.
  EXPECT_GT(running, 1000) << "agent-frames running";
  EXPECT_GT(cheering, 0);
  EXPECT_GT(fallen, 0);
  EXPECT_GT(lying, 0);
  EXPECT_GT(gettingUp, 0);
  EXPECT_GT(kicks, 100) << "agents' guns fire: their figures take the kick";
}

}  // namespace
