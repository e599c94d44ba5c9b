#pragma once
// The player's pause: the gameplay page's pause control, Escape on the desktop and the browser's back action
// open the pause page during a run, and game time stands still until the player resumes (the same run goes
// on), restarts the level or goes home. A back press on the pause page resumes; on the settings page, the
// start page's road code entry or a panel over it, it closes that. Losing the window's focus or hiding the
// page pauses a run too, so a player who comes back finds it waiting.
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

class RoadCodeEntry;
class SettingsPage;

class PauseMenu : public eng::Component {
 public:
  eng::Ref<eng::SceneObject> page;    // the pause page, shown while paused
  eng::Ref<SettingsPage> settings;    // closed by a back press while open
  eng::Ref<RoadCodeEntry> roadEntry;  // the same
  // Panels a back press closes while they show (the designers' ads panel over the start page).
  std::vector<eng::Ref<eng::SceneObject>> closeOnBack;

  // A run is being played and may be paused (not at a page, not under an ad).
  static bool CanPause();
  bool isPaused() const;

  void Pause();
  void Resume();
  // Plays the same level again from its start, without the start page in between.
  void Restart();
  void Home();

  void Awake() override;
  void OnDestroy() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<PauseMenu>& t);

 private:
  // A back press: true when the game took it.
  bool Back();
  void Close();
  eng::Routine StartWhenReset();
};
