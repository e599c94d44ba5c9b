/*
 * Shows and hides the pause page and keeps the platform's pause flag in step with it. Platform
 * requests arrive through the handler set in Awake: a back press goes to Back, which closes
 * whatever lies on top before it touches the run, and other requests pause a run that can be
 * paused. Pause raises the flag and then the page; Resume, Restart and Home go through Close,
 * which takes both down before the game moves on.
 */
#include "game/PauseMenu.h"

#include "game/GameManager.h"
#include "game/RoadCodeEntry.h"
#include "game/UiManager.h"
#include "platform/data/Validation.h"
#include "platform/scene/GamePause.h"
#include "platform/scene/ScreenCover.h"
#include "presentation/SettingsPage.h"

static eng::Registration<PauseMenu> registration("PauseMenu");

void PauseMenu::Reflect(eng::TypeBuilder<PauseMenu>& t) {
  t.Field("page", &PauseMenu::page)
      .Field("settings", &PauseMenu::settings)
      .Field("roadEntry", &PauseMenu::roadEntry)
      .Field("closeOnBack", &PauseMenu::closeOnBack)
      .Op("Pause", &PauseMenu::Pause)
      .Op("Resume", &PauseMenu::Resume)
      .Op("Restart", &PauseMenu::Restart)
      .Op("Home", &PauseMenu::Home);
}

void PauseMenu::OnValidate(eng::Validation& v) {
  if (!page)
    v.Error("page (the pause page) is not set");
  else if (page.Get() == &gameObject())
    v.Error("page is the pause menu's own object, which must stay active");
  if (!settings) v.Warning("settings is not set: a back press does not close the settings page");
}

void PauseMenu::Awake() {
  if (page) page->SetActive(false);
  // The handler is tied to this component's lifetime. Only a back press can be answered false;
  // other requests are reported as handled even when there is no run to pause.
  eng::GamePause::SetHandler(GetLifetime(), [this](eng::GamePause::Request r) {
    if (r == eng::GamePause::Request::Back) return Back();
    if (CanPause() && !isPaused()) Pause();
    return true;
  });
}

void PauseMenu::OnDestroy() {
  // The pause flag belongs to the platform, not to this object, so it would stay set after the
  // menu is gone.
  if (isPaused()) eng::GamePause::Set(false);
}

bool PauseMenu::CanPause() {
  const GameManager* gm = GameManager::instance;
  return gm && gm->isGameStart && !gm->isWon && !gm->isLost && !eng::ScreenCover::up();
}

bool PauseMenu::isPaused() const { return eng::GamePause::paused(); }

void PauseMenu::Pause() {
  if (isPaused() || !CanPause()) return;
  eng::GamePause::Set(true);
  if (page) page->SetActive(true);
}

void PauseMenu::Close() {
  if (settings && settings->isOpen()) settings->Close();
  if (page) page->SetActive(false);
  eng::GamePause::Set(false);
}

void PauseMenu::Resume() {
  if (!isPaused()) return;
  Close();
}

void PauseMenu::Restart() {
  // Close comes first, so the reset and the routine's one-frame wait happen with the pause lifted.
  Close();
  if (!GameManager::instance) return;
  GameManager::instance->Restart();
  StartRoutine(StartWhenReset());
}

void PauseMenu::Home() {
  Close();
  if (GameManager::instance) GameManager::instance->BackHome();
}

// The reset has laid the road and the crowd again; what it created starts next frame, and then the run.
eng::Routine PauseMenu::StartWhenReset() {
  co_await eng::NextFrame();
  GameManager* gm = GameManager::instance;
  // Checked after the wait, not before it: if a run has started by then or another page shows,
  // StartButton is not called.
  if (gm && !gm->isGameStart && UiManager::instance && UiManager::instance->pageType == PageType::Start)
    gm->StartButton();
}

bool PauseMenu::Back() {
  // Nothing under a full-screen ad takes a press; nor does a back press close the game under it.
  if (eng::ScreenCover::up()) return true;
  // Settings come before the pause check, so with both pages open the first press closes settings
  // and the second resumes.
  if (settings && settings->isOpen()) {
    settings->Close();
    return true;
  }
  // A player typing a road code who backs out leaves the entry, not the game.
  if (roadEntry && roadEntry->isOpen()) {
    roadEntry->CloseEntry();
    return true;
  }
  for (const eng::Ref<eng::SceneObject>& panel : closeOnBack)
    if (panel && panel->activeInHierarchy()) {
      panel->SetActive(false);
      return true;
    }
  if (isPaused()) {
    Resume();
    return true;
  }
  if (CanPause()) {
    Pause();
    return true;
  }
  return false;
}
