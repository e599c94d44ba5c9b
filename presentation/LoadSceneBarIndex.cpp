/*
 * Waits, loads a scene by build index and feeds the progress to a bar until the load is done. The
 * routine only draws progress; the closing steps hang on the operation's completion callback,
 * which works without this component.
 */
#include "presentation/LoadSceneBarIndex.h"

static eng::Registration<LoadSceneBarIndex> registration("LoadSceneBarIndex");

void LoadSceneBarIndex::Start() {
  if (loadOnstar) LoadScene();
}

void LoadSceneBarIndex::LoadScene() { StartRoutine(LoadYourAsyncScene(indexScene)); }

eng::Routine LoadSceneBarIndex::LoadYourAsyncScene(int index) {
  co_await eng::WaitSeconds(timeToStar);
  auto op = eng::SceneManager::LoadSceneAsync(index, mode);
  const eng::EventList action = endAction;
  // The callback holds copies of the list and the index, not `this`, because a single load can
  // remove this loader first. A failed load runs neither step.
  op->OnCompleted([action, index](eng::AsyncOperation& done) {
    if (done.failed()) return;
    action.Invoke();
    eng::SceneManager::SetActiveScene(eng::SceneManager::GetSceneByBuildIndex(index));
  });
  while (!op->isDone()) {
    if (progressValue) progressValue->SetValue(op->progress() + 0.1f);
    co_await eng::NextFrame();
  }
}

void LoadSceneBarIndex::Reflect(eng::TypeBuilder<LoadSceneBarIndex>& t) {
  t.Field("indexScene", &LoadSceneBarIndex::indexScene)
      .Field("mode", &LoadSceneBarIndex::mode)
      .Field("timeToStar", &LoadSceneBarIndex::timeToStar)
      .Field("loadOnstar", &LoadSceneBarIndex::loadOnstar)
      .Field("progressValue", &LoadSceneBarIndex::progressValue)
      .Field("endAction", &LoadSceneBarIndex::endAction)
      .Op("LoadScene", &LoadSceneBarIndex::LoadScene);
}
