/*
 * Turns each enemy death into a score pop-up. Awake subscribes once, and Spawn clones the template
 * under the holder, then hands its ScorePopup the raised position and the text. The subscription
 * does not depend on the page being shown, so Spawn does the visibility checks.
 */
#include "presentation/KillPopups.h"

#include <string>

#include "combat/EnemyDetection.h"
#include "platform/data/Validation.h"
#include "platform/scene/Runtime.h"
#include "presentation/ScorePopup.h"

static eng::Registration<KillPopups> registration("KillPopups");

void KillPopups::Reflect(eng::TypeBuilder<KillPopups>& t) {
  t.Field("popup", &KillPopups::popup)
      .Field("parent", &KillPopups::parent)
      .Field("worldOffset", &KillPopups::worldOffset)
      .Field("prefix", &KillPopups::prefix);
}

void KillPopups::OnValidate(eng::Validation& v) {
  if (!popup)
    v.Error("popup (the score pop-up template) is not set");
  else if (!popup->GetComponent<ScorePopup>())
    v.Error("popup '" + popup->name + "' has no ScorePopup");
}

void KillPopups::Awake() {
  EnemyDetection::OnEnemyDied.Subscribe(GetLifetime(), [this](eng::Vec3 where, int points) { Spawn(where, points); });
}

void KillPopups::Spawn(const eng::Vec3& where, int points) {
  // Hidden with its page: no pop-ups pile up unseen (they would not run, so they would never go).
  if (!isActiveAndEnabled() || !popup) return;
  eng::Transform* holder = parent ? parent.Get() : &transform();
  // `parent` can be hidden while this object is shown, so it needs a check of its own.
  if (!holder->gameObject().activeInHierarchy()) return;
  eng::SceneObject& made = eng::Instantiate(*popup, holder);
  // With the default prefix, 50 points read "+50".
  if (auto* p = made.GetComponent<ScorePopup>()) p->Show(where + worldOffset, prefix + std::to_string(points));
}
