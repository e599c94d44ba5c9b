/*
 * Waits, then loads a scene by name and leaves the closing steps to a completion callback.
 * LoadScene starts the routine, which is virtual, so a derived loader can change the waiting loop
 * and still share BeginLoad.
 */
#include "presentation/LoadeScene.h"

static eng::Registration<LoadeScene> registration("LoadeScene");

void LoadeScene::Start() {
  if (loadOnstar) LoadScene();
}

void LoadeScene::LoadScene() { StartRoutine(LoadYourAsyncScene(sceneName)); }

std::shared_ptr<eng::AsyncOperation> LoadeScene::BeginLoad(const std::string& name) {
  auto op = eng::SceneManager::LoadSceneAsync(name, mode);
  // The action list is copied: with a single load this loader is gone by the time the load completes.
  const eng::EventList action = endAction;
  op->OnCompleted([action, name](eng::AsyncOperation& done) {
    if (done.failed()) return;
    // The actions run before the active scene is switched; after a failed load neither happens.
    action.Invoke();
    eng::SceneManager::SetActiveScene(name);
  });
  return op;
}

// `name` is taken by value so that the routine keeps its own copy across its waits.
eng::Routine LoadeScene::LoadYourAsyncScene(std::string name) {
  co_await eng::WaitSeconds(timeToStar);
  auto op = BeginLoad(name);
  while (!op->isDone()) co_await eng::NextFrame();
}

void LoadeScene::Reflect(eng::TypeBuilder<LoadeScene>& t) {
  t.Field("sceneName", &LoadeScene::sceneName)
      .Field("mode", &LoadeScene::mode)
      .Field("timeToStar", &LoadeScene::timeToStar)
      .Field("loadOnstar", &LoadeScene::loadOnstar)
      .Field("endAction", &LoadeScene::endAction)
      .Op("LoadScene", &LoadeScene::LoadScene);
}
