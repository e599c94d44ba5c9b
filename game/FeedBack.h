/*
 * Each tier is a list of words and a separate list of colours, and the last index drawn from each
 * kind stays readable afterwards.
 */
#pragma once
// Sets a label to a random word and colour from the tier the score falls in.
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiElements.h"

class FeedBack : public eng::Component {
 public:
  eng::Ref<eng::Text> feedback_text;
  std::vector<std::string> softNames;
  std::vector<std::string> hardNames;
  std::vector<std::string> agrasiveNames;
  std::vector<eng::Color32> softColors;
  std::vector<eng::Color32> hardColors;
  std::vector<eng::Color32> agresiveColors;

  void RandomText();
  int randomName() const { return _randomName; }
  int randomColors() const { return _randomColors; }

  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<FeedBack>& t);

 private:
  void PickFrom(const std::vector<std::string>& names, const std::vector<eng::Color32>& colors);

  // Belongs to whichever tier was drawn from last, so it says nothing without that tier; an empty
  // list leaves it unchanged.
  int _randomName = 0;
  int _randomColors = 0;
};
