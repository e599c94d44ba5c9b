#pragma once
// The game's side of a frontend run: it watches the level flow (to print level lines and end a headless
// run), and drives the autoplay bot. The game registers a factory; frontends run without one too.
#include <functional>
#include <memory>

#include "platform/app/Options.h"

namespace eng {

class GameDirector {
 public:
  virtual ~GameDirector() = default;
  // After the start scene has loaded.
  virtual void Begin(const Options& /*options*/) {}
  // Before each frame: the place to feed scripted or bot input.
  virtual void BeforeFrame() {}
  // After each frame: the place to notice a level's end.
  virtual void AfterFrame() {}
  // A headless run stops once this holds.
  virtual bool Finished() const { return false; }
  // Exit code of a finished run.
  virtual int ExitCode() const { return 0; }
  // A level is being played (the page keeps the screen awake meanwhile).
  virtual bool InRun() const { return false; }
};

using GameDirectorFactory = std::function<std::unique_ptr<GameDirector>()>;
void SetGameDirectorFactory(GameDirectorFactory factory);
std::unique_ptr<GameDirector> CreateGameDirector();

}  // namespace eng
