// The default game's effects over whole levels: particles come from one pool that never grows, effect objects
// remove themselves, every win throws confetti, and every start page begins with no particle left from the level
// before.
#include <gtest/gtest.h>

#include "defaultgame/GameSession.h"
#include "game/GameManager.h"
#include "platform/fx/Particles.h"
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

}  // namespace
