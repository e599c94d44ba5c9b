// The director every frontend makes: it wraps the game's own director, so each question a frontend asks must
// reach the game's answer (the page keeps the screen awake by InRun, a headless run ends by Finished).
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/GameDirector.h"

using namespace eng;

namespace {
struct FixedDirector : GameDirector {
  bool Finished() const override { return true; }
  int ExitCode() const override { return 3; }
  bool InRun() const override { return true; }
};
}  // namespace

TEST(GameDirector, TheFrontendsDirectorPassesOnEveryAnswerOfTheGames) {
  SetGameDirectorFactory([] { return std::make_unique<FixedDirector>(); });
  const std::unique_ptr<GameDirector> d = CreateGameDirector();
  EXPECT_TRUE(d->InRun());
  EXPECT_TRUE(d->Finished());
  EXPECT_EQ(d->ExitCode(), 3);
}
