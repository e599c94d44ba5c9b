#include "platform/app/GameDirector.h"

namespace eng {
namespace {
GameDirectorFactory& Factory() {
  static GameDirectorFactory f;
  return f;
}
}  // namespace

void SetGameDirectorFactory(GameDirectorFactory factory) { Factory() = std::move(factory); }
std::unique_ptr<GameDirector> CreateGameDirector() {
  if (!Factory()) return std::make_unique<GameDirector>();
  return Factory()();
}

}  // namespace eng
