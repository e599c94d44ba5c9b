#pragma once
// A scene loader that also fills a progress bar: progress + 0.1, so the bar starts a tenth full.
#include "presentation/FloatValue.h"
#include "presentation/LoadeScene.h"

class LoadeSceneBar : public LoadeScene {
 public:
  eng::Ref<FloatValue> progressValue;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<LoadeSceneBar>& t);

 protected:
  eng::Routine LoadYourAsyncScene(std::string sceneName) override;
};
