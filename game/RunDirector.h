#pragma once
// Runs levels for the frontends the way a player does: it presses the start page's control, lets the bot (or
// nobody) steer, notices the win or the loss, prints the level line, and presses the result page's control,
// which shows the configured ad and starts the next level or restarts. A full-screen ad it closes as a player
// does, by its close control once the countdown is over.
//
//   level <n>: <won|lost> score=<s> agents=<a> seconds=<t>
#include <string>

#include "game/AutoplayBot.h"
#include "platform/app/GameDirector.h"

class RunDirector : public eng::GameDirector {
 public:
  void Begin(const eng::Options& options) override;
  void BeforeFrame() override;
  void AfterFrame() override;
  bool Finished() const override { return _finished; }
  int ExitCode() const override { return _exitCode; }
  bool InRun() const override;

  int levelsPlayed() const { return _levelsPlayed; }
  const std::string& lastLine() const { return _lastLine; }

  // A level that runs longer than this (game seconds, from the start press) is reported as stuck.
  static constexpr double kMaxLevelSeconds = 600.0;
  // The start page must show this soon (game seconds) after the game starts or a level's control is pressed.
  static constexpr double kMaxPageWaitSeconds = 60.0;

 private:
  enum class Phase { WaitStartPage, PressingStart, Playing, Ended, PressingResult };
  // Finds the active page's control whose click list calls `operation` and starts a tap on it.
  bool BeginTap(const char* operation);
  // While a full-screen ad shows: true, and a tap on its close control once its countdown is over.
  bool CloseShownAd();
  void Fail(const std::string& message);
  // True once a refused road code from the options has ended a headless run.
  bool RoadRefused();
  void LogWhatIsLeft() const;

  eng::Options _options;
  AutoplayBot _bot;
  Phase _phase = Phase::WaitStartPage;
  double _phaseSince = 0.0;
  double _startedAt = 0.0;
  int _level = 0;
  int _levelsPlayed = 0;
  int _tapFrames = 0;
  float _tapX = 0, _tapY = 0;
  double _adClosableSince = -1.0;  // unscaled time at which the shown ad's countdown was seen over
  bool _finished = false;
  int _exitCode = 0;
  std::string _lastLine;
};
