#include "platform/app/GameDirector.h"

#include <cstdio>

#include "platform/core/Lifetime.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace eng {
namespace {
GameDirectorFactory& Factory() {
  static GameDirectorFactory f;
  return f;
}

// Every frontend's run ends, with the loader's error and exit code 1, when a scene it goes to cannot load:
// the start scene's loader would otherwise show its bar for ever and a headless run would never finish.
class SceneLoadWatch : public GameDirector {
 public:
  explicit SceneLoadWatch(std::unique_ptr<GameDirector> game) : _game(std::move(game)) {
    SceneManager::loadFailed.Subscribe(_life, [this](AsyncOperation& op) {
      if (_failed) return;
      _failed = true;
      std::fprintf(stderr, "throng: %s", op.error().c_str());
      if (op.error().empty() || op.error().back() != '\n') std::fputc('\n', stderr);
    });
  }
  ~SceneLoadWatch() override { _life->alive = false; }

  void Begin(const Options& options) override { _game->Begin(options); }
  void BeforeFrame() override {
    if (!_failed) _game->BeforeFrame();
  }
  void AfterFrame() override {
    if (!_failed) _game->AfterFrame();
  }
  bool Finished() const override { return _failed || _game->Finished(); }
  int ExitCode() const override { return _failed ? 1 : _game->ExitCode(); }
  bool InRun() const override { return !_failed && _game->InRun(); }

 private:
  std::unique_ptr<GameDirector> _game;
  bool _failed = false;
  Lifetime _life = MakeLifetime();
};
}  // namespace

void SetGameDirectorFactory(GameDirectorFactory factory) { Factory() = std::move(factory); }
std::unique_ptr<GameDirector> CreateGameDirector() {
  std::unique_ptr<GameDirector> game = Factory() ? Factory()() : std::make_unique<GameDirector>();
  return std::make_unique<SceneLoadWatch>(std::move(game));
}

}  // namespace eng
