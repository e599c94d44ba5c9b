#pragma once
// Shows exactly one of the four pages and keeps the level and score labels current. The play page's pop-ups
// (the "+1" marker, the praise word) never show over a result page.
#include <vector>

#include "game/PageType.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiElements.h"

class UiManager : public eng::Component {
 public:
  // The live page controller; cleared only when that object is destroyed.
  static UiManager* instance;

  eng::Ref<eng::SceneObject> plusOne;
  eng::Ref<eng::SceneObject> feedBack;
  std::vector<eng::Ref<eng::SceneObject>> pages;  // indexed by PageType
  std::vector<eng::Ref<eng::Text>> levels;
  std::vector<eng::Ref<eng::Text>> scores;
  PageType pageType = PageType::GamePlay;

  void UpdatePages(PageType type);
  void UpdateLevel();
  void UpdateScore();
  void ShowFeedBack();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<UiManager>& t);

 private:
  void ResetPages();
  void ShowSelectedPage(int index);
  bool OnResultPage() const;
  // The "+1" marker and the praise word go.
  void HidePopUps();

  int _shownScore = 0;  // the score the labels last showed
};
