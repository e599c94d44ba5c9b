#pragma once
// Loads another scene in the background after a delay and runs a designer action list when it completes.
#include <memory>
#include <string>

#include "platform/data/EventList.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneManager.h"

class LoadeScene : public eng::Component {
 public:
  std::string sceneName;
  eng::LoadSceneMode mode = eng::LoadSceneMode::Single;
  float timeToStar = 2.0f;
  bool loadOnstar = false;
  eng::EventList endAction;

  void Start() override;
  // Launches the loading routine now (UI controls call it).
  void LoadScene();
  static void Reflect(eng::TypeBuilder<LoadeScene>& t);

 protected:
  virtual eng::Routine LoadYourAsyncScene(std::string sceneName);
  // Starts the background load with the completion action: endAction, then the loaded scene made active.
  std::shared_ptr<eng::AsyncOperation> BeginLoad(const std::string& name);
};
