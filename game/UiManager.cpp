#include "game/UiManager.h"

#include <string>

#include "game/GameManager.h"
#include "game/RunRecord.h"
#include "platform/core/Log.h"
#include "platform/data/Validation.h"

UiManager* UiManager::instance = nullptr;

static eng::Registration<UiManager> registration("UiManager");

namespace {
constexpr int kPageCount = 4;
}

void UiManager::Reflect(eng::TypeBuilder<UiManager>& t) {
  t.Field("plusOne", &UiManager::plusOne)
      .Field("feedBack", &UiManager::feedBack)
      .Field("pages", &UiManager::pages)
      .Field("levels", &UiManager::levels)
      .Field("scores", &UiManager::scores)
      .Field("pageType", &UiManager::pageType)
      .Op("UpdateLevel", &UiManager::UpdateLevel)
      .Op("UpdateScore", &UiManager::UpdateScore)
      .Op("ShowFeedBack", &UiManager::ShowFeedBack);
}

void UiManager::OnValidate(eng::Validation& v) {
  if (static_cast<int>(pages.size()) < kPageCount)
    v.Error("pages lists " + std::to_string(pages.size()) +
            " pages; it needs the GamePlay, Win, Lose and Start pages, in that order");
  for (size_t i = 0; i < pages.size(); ++i)
    if (!pages[i]) v.Error("pages[" + std::to_string(i) + "] is not set");
}

void UiManager::Awake() {
  instance = this;
  GameManager::OnGameReset.Subscribe(GetLifetime(), [this] { ResetPages(); });
}

void UiManager::Start() { ResetPages(); }

void UiManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UiManager::ResetPages() {
  pageType = PageType::Start;
  UpdatePages(PageType::Start);
  UpdateLevel();
  // A new level starts clean: a pop-up of the last one's final moments does not sit over the start page.
  HidePopUps();
}

bool UiManager::OnResultPage() const { return pageType == PageType::Win || pageType == PageType::Lose; }

void UiManager::HidePopUps() {
  if (plusOne) plusOne->SetActive(false);
  if (feedBack) feedBack->SetActive(false);
}

void UiManager::UpdatePages(PageType type) {
  pageType = type;
  if (OnResultPage()) {
    // The result pages show the run's record, so it is settled before they appear; the play page's pop-ups
    // (the last enemy's "+1", a praise word) would sit over their titles.
    if (RunRecord::instance) RunRecord::instance->Finish();
    HidePopUps();
  }
  const int index = static_cast<int>(type);
  if (index >= 0 && index < kPageCount) ShowSelectedPage(index);
}

void UiManager::ShowSelectedPage(int index) {
  const int count = static_cast<int>(pages.size());
  // Without the page asked for, keep what is shown rather than blank the screen.
  if (index >= count || !pages[index]) {
    eng::Log::Error("UiManager on '" + gameObject().Path() + "': no page " + std::to_string(index) +
                    " to show (pages lists " + std::to_string(count) + ")");
    return;
  }
  pages[index]->SetActive(true);
  for (int i = 0; i < index; ++i)
    if (pages[i]) pages[i]->SetActive(false);
  for (int i = count - 1; i > index; --i)
    if (pages[i]) pages[i]->SetActive(false);
}

void UiManager::UpdateLevel() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  for (const auto& label : levels)
    if (label) label->text = "LEVEL " + std::to_string(gm->ActiveLevel());
}

void UiManager::UpdateScore() {
  GameManager* gm = GameManager::instance;
  // The "+1" marks points won: the start press clears the score to 0, and a marker then would show a
  // point nobody scored.
  const int score = gm ? gm->ScoreAchived() : _shownScore + 1;
  if (plusOne && score > _shownScore && !OnResultPage()) plusOne->SetActive(true);
  _shownScore = score;
  if (!gm) return;
  for (const auto& label : scores)
    if (label) label->text = std::to_string(score);
}

void UiManager::ShowFeedBack() {
  if (feedBack && !OnResultPage()) feedBack->SetActive(true);
}
