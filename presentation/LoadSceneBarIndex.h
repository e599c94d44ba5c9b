#pragma once
// Loads a scene by build index after a delay, optionally filling a progress bar.
#include "platform/data/EventList.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneManager.h"
#include "presentation/FloatValue.h"

class LoadSceneBarIndex : public eng::Component {
 public:
  int indexScene = 0;
  eng::LoadSceneMode mode = eng::LoadSceneMode::Single;
  float timeToStar = 2.0f;
  bool loadOnstar = false;
  eng::Ref<FloatValue> progressValue;
  eng::EventList endAction;

  void Start() override;
  void LoadScene();
  static void Reflect(eng::TypeBuilder<LoadSceneBarIndex>& t);

 protected:
  eng::Routine LoadYourAsyncScene(int index);
};
