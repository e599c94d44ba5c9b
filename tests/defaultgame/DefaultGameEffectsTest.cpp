// The default game's effects over whole levels: particles come from one pool that never grows, effect objects
// remove themselves, every win throws confetti, and every start page begins with no particle left from the level
// before.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "defaultgame/GameSession.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "platform/anim/CharacterModel.h"
#include "platform/fx/Particles.h"
#include "platform/physics/Collider.h"
#include "presentation/AutoDestroy.h"
#include "presentation/GameEffects.h"
#include "presentation/ParticleBurst.h"

using namespace eng;

namespace {

TEST(DefaultGameEffects, PooledAndReleasedOverLevels) {
  Particles::Get().Clear();
  const size_t reserved = Particles::Get().Reserved();
  const uint64_t dropped = Particles::Get().dropped();
  const uint64_t emitted = Particles::Get().emitted();
  test::Session session(4, true, 2);
  int most = 0, mostEffectObjects = 0;
  bool wasStarted = false;
  int startPagesChecked = 0, wins = 0, winsWithConfetti = 0;
  bool wasWon = false, confettiThisWin = false;
  session.Play(400.0, [&](Runtime& rt) {
    most = std::max(most, Particles::Get().Live());
    int effectObjects = 0;
    for (ParticleBurst* b : rt.FindObjectsOfType<ParticleBurst>())
      if (b->removeObject) ++effectObjects;
    mostEffectObjects = std::max(mostEffectObjects, effectObjects);
    const bool won = GameManager::instance && GameManager::instance->isWon;
    if (won && !wasWon) {
      ++wins;
      confettiThisWin = false;
    }
    if (won && !confettiThisWin) {
      for (ParticleBurst* b : rt.FindObjectsOfType<ParticleBurst>())
        if (b->gameObject().name == "Confetti") confettiThisWin = true;
      if (confettiThisWin) ++winsWithConfetti;
    }
    wasWon = won;
    const bool started = GameManager::instance && GameManager::instance->isGameStart;
    if (wasStarted && !started) {
      // A reset: the next start page shows nothing of the level before.
      EXPECT_EQ(Particles::Get().Live(), 0);
      ++startPagesChecked;
    }
    wasStarted = started;
  });
  EXPECT_GE(startPagesChecked, 1);
  ASSERT_GE(wins, 1);
  EXPECT_EQ(winsWithConfetti, wins) << "a win without confetti";
  EXPECT_GT(Particles::Get().emitted() - emitted, 1000u) << "the fights made few effects";
  EXPECT_EQ(Particles::Get().dropped(), dropped) << "the pool ran full";
  EXPECT_LT(most, Particles::kCapacity / 2);
  EXPECT_EQ(Particles::Get().Reserved(), reserved);
  // Effect objects live a frame or a few bursts: a handful at a time, never a pile.
  EXPECT_LT(mostEffectObjects, 200);
}

// The bodies of lost agents in the scene: the figures under an "AgentFall" root.
std::vector<CharacterModel*> Bodies(Runtime& rt) {
  std::vector<CharacterModel*> out;
  for (CharacterModel* m : rt.FindObjectsOfType<CharacterModel>())
    if (const Transform* p = m->transform().parent(); p && p->gameObject().name == "AgentFall") out.push_back(m);
  return out;
}

std::string PlayedLines(test::Session&& session, double seconds, const std::function<void(Runtime&)>& eachFrame) {
  std::string all;
  for (const test::LevelResult& r : session.Play(seconds, eachFrame)) all += r.line + "\n";
  return all;
}

// Every agent lost in a seeded level leaves a body where it stood, facing the way the crowd ran, that falls
// (the dead pose from its start, no collider of its own) and is gone after its time, none left on a start
// page. The bodies are only a look: the same seed plays the same levels without them.
TEST(DefaultGameEffects, LostAgentsFallWhereTheyStoodAndAreGone) {
  const double frame = 1.0 / 60.0;
  struct Seen {
    Ref<SceneObject> body;
    double born;
    float life;
  };
  std::vector<Seen> alive;
  std::vector<Vec3> diedThisFrame;
  Lifetime life = MakeLifetime();
  Crawd::OnAgentDied.Subscribe(life, [&](Vec3 where) { diedThisFrame.push_back(where); });
  int deaths = 0, bodiesSeen = 0, bodiesGoneInTime = 0, startPagesChecked = 0;
  bool wasStarted = false;
  const std::string withBodies = PlayedLines(test::Session(3, true, 2), 400.0, [&](Runtime& rt) {
    const double now = Time::timeAsDouble();
    // Gone ones first: after their time (or earlier, by a reset), never later.
    std::erase_if(alive, [&](const Seen& seen) {
      if (seen.body) {
        EXPECT_LE(now - seen.born, seen.life + 2 * frame) << "a body outstays its fall";
        return false;
      }
      if (now - seen.born >= seen.life - 2 * frame) ++bodiesGoneInTime;
      return true;
    });
    std::vector<CharacterModel*> bodies = Bodies(rt);
    std::vector<const CharacterModel*> fresh;
    for (CharacterModel* b : bodies) {
      SceneObject& root = b->transform().parent()->gameObject();
      const CharacterSample pose = b->Sample();
      EXPECT_TRUE(root.GetComponentsInChildren<Collider>(true).empty()) << "a body with a collider";
      // One made late in a frame takes its pose the next (it stands where the agent stood until then).
      const auto known = std::find_if(alive.begin(), alive.end(), [&](const Seen& seen) { return seen.body == &root; });
      if (known != alive.end()) {
        EXPECT_EQ(pose.pose, CharacterPoseKind::Dead) << "a body that does not fall";
        EXPECT_LE(pose.poseTime, now - known->born + 1e-4) << "a fall that did not start with the body";
        continue;
      }
      const auto* timer = root.GetComponent<AutoDestroy>();
      ASSERT_NE(timer, nullptr) << "a body that never goes";
      EXPECT_LE(timer->time, 2.5f) << "a body that stays long after its fall";
      alive.push_back(Seen{root.ref(), now, timer->time});
      fresh.push_back(b);
      ++bodiesSeen;
      // It starts falling from standing, facing the way the crowd runs.
      EXPECT_LE(pose.poseTime, 2 * frame);
      if (Crawd::instance) {
        EXPECT_GT(Dot(Rotate(root.transform().rotation(), Axis::Forward),
                      Rotate(Crawd::instance->transform().rotation(), Axis::Forward)),
                  0.99f);
      }
    }
    // One body for each agent lost this frame, where that agent stood.
    EXPECT_EQ(fresh.size(), diedThisFrame.size());
    for (const Vec3& where : diedThisFrame) {
      ++deaths;
      const bool found = std::any_of(fresh.begin(), fresh.end(), [&](const CharacterModel* b) {
        return Distance(b->transform().parent()->position(), where) < 1e-3f;
      });
      EXPECT_TRUE(found) << "no body where an agent was lost";
    }
    diedThisFrame.clear();
    const bool started = GameManager::instance && GameManager::instance->isGameStart;
    if (wasStarted && !started) {
      EXPECT_TRUE(bodies.empty()) << "a body left over on the start page";
      ++startPagesChecked;
    }
    wasStarted = started;
  });
  EXPECT_GE(startPagesChecked, 1);
  ASSERT_GT(deaths, 5) << "too few agents lost to judge";
  EXPECT_EQ(bodiesSeen, deaths);
  EXPECT_GT(bodiesGoneInTime, deaths / 2) << "most bodies should finish their fall";

  // The same seed with the bodies taken out of the game's effects.
  int bodiesWithout = 0;
  const std::string without = PlayedLines(test::Session(3, true, 2), 400.0, [&](Runtime& rt) {
    for (GameEffects* fx : rt.FindObjectsOfType<GameEffects>()) fx->agentFall.Reset();
    bodiesWithout += static_cast<int>(Bodies(rt).size());
    diedThisFrame.clear();
  });
  EXPECT_EQ(bodiesWithout, 0);
  EXPECT_EQ(without, withBodies);
}

}  // namespace
