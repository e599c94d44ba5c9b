/*
 * Gives a label a random word and colour that suit the score. RandomText reads the score from the
 * live GameManager and chooses one tier's pair of lists, then PickFrom draws from each and writes
 * the label. The two draws are independent, so the lists may differ in length and no word is tied
 * to a colour.
 */
#include "game/FeedBack.h"

#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Validation.h"

static eng::Registration<FeedBack> registration("FeedBack");

void FeedBack::Reflect(eng::TypeBuilder<FeedBack>& t) {
  t.Field("feedback_text", &FeedBack::feedback_text)
      .Field("softNames", &FeedBack::softNames)
      .Field("hardNames", &FeedBack::hardNames)
      .Field("agrasiveNames", &FeedBack::agrasiveNames)
      .Field("softColors", &FeedBack::softColors)
      .Field("hardColors", &FeedBack::hardColors)
      .Field("agresiveColors", &FeedBack::agresiveColors)
      .Op("RandomText", &FeedBack::RandomText);
}

void FeedBack::OnValidate(eng::Validation& v) {
  if (!feedback_text) v.Error("feedback_text is not set");
  auto warnEmpty = [&v](const char* field, bool empty) {
    // Only a warning, because PickFrom copes with an empty list.
    if (empty) v.Warning(std::string(field) + " is empty: that tier keeps the label as it is");
  };
  warnEmpty("softNames", softNames.empty());
  warnEmpty("hardNames", hardNames.empty());
  warnEmpty("agrasiveNames", agrasiveNames.empty());
  warnEmpty("softColors", softColors.empty());
  warnEmpty("hardColors", hardColors.empty());
  warnEmpty("agresiveColors", agresiveColors.empty());
}

void FeedBack::RandomText() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  // AddScore moves in tens from 0, so 0 and 10 land in the soft tier, 50 to 70 in the hard one and
  // 90 upwards in the last.
  const int s = gm->ScoreAchived();
  if (s < 20)
    PickFrom(softNames, softColors);
  else if (s >= 41 && s <= 79)
    PickFrom(hardNames, hardColors);
  else if (s >= 81)
    PickFrom(agrasiveNames, agresiveColors);
  // 20 to 40 and exactly 80 keep the label as it is.
}

void FeedBack::PickFrom(const std::vector<std::string>& names, const std::vector<eng::Color32>& colors) {
  // An empty list leaves its half of the label alone instead of reading past the end.
  if (!names.empty()) _randomName = eng::Random::Range(0, static_cast<int>(names.size()));
  if (!colors.empty()) _randomColors = eng::Random::Range(0, static_cast<int>(colors.size()));
  // The draws are stored by now, so the two indices change even without a label.
  if (!feedback_text) {
    eng::Log::Error("FeedBack on '" + gameObject().Path() + "': feedback_text is not set");
    return;
  }
  if (!names.empty()) feedback_text->text = names[_randomName];
  if (!colors.empty()) feedback_text->color = colors[_randomColors].ToColor();
}
