/*
 * Averages the positions of the crowd's live agents after each frame's updates and moves the
 * label's element over that point. LateUpdate works out the number and the middle,
 * ScreenAnchor::Place moves the element, and its result tells Show whether the bubble is visible.
 * Show never switches off the component's own object, because its late updates are what bring the
 * bubble back.
 */
#include "presentation/CrowdCountLabel.h"

#include <string>

#include "game/Crawd.h"
#include "platform/data/Validation.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "presentation/ScreenAnchor.h"

static eng::Registration<CrowdCountLabel> registration("CrowdCountLabel");

void CrowdCountLabel::Reflect(eng::TypeBuilder<CrowdCountLabel>& t) {
  t.Field("crowd", &CrowdCountLabel::crowd)
      .Field("label", &CrowdCountLabel::label)
      .Field("body", &CrowdCountLabel::body)
      .Field("worldOffset", &CrowdCountLabel::worldOffset)
      .Field("screenOffset", &CrowdCountLabel::screenOffset)
      .Field("prefix", &CrowdCountLabel::prefix);
}

void CrowdCountLabel::OnValidate(eng::Validation& v) {
  if (!label) v.Error("label (the text that shows the number of agents) is not set");
  if (body && &body->transform() == &transform())
    v.Error("body must not be the label's anchor itself: hiding it would stop the label for good");
}

void CrowdCountLabel::LateUpdate() {
  Crawd* c = crowd ? crowd.Get() : Crawd::instance;
  int count = 0;
  eng::Vec3 sum(0.0f);
  if (c) {
    // A killed agent stays in the scene until the frame ends, but it is no longer one of the crowd.
    for (const auto& agent : c->allPlayers) {
      if (!agent || agent->isDestroyPending()) continue;
      ++count;
      sum += agent->transform().position();
    }
  }
  _count = count;
  // Leaving here also keeps the division below from running with a count of zero.
  if (count == 0) {
    Show(false);
    return;
  }
  if (label) label->text = prefix + std::to_string(count);
  // Agents at x 1, 2 and 6 give 9 / 3 = 3.
  const eng::Vec3 middle = sum / static_cast<float>(count);
  Show(ScreenAnchor::Place(transform(), middle + worldOffset, screenOffset));
}

// SetActive is called only on a change of state, not every frame.
void CrowdCountLabel::Show(bool visible) {
  eng::SceneObject* shown = body ? body.Get() : (label ? &label->gameObject() : nullptr);
  if (shown && shown != &gameObject() && shown->activeSelf() != visible) shown->SetActive(visible);
}
