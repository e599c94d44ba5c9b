#include "presentation/SafePalette.h"

#include <string>

#include "platform/data/Validation.h"
#include "platform/storage/PlayerSettings.h"

static eng::Registration<SafePalette> registration("SafePalette");

void SafePalette::Reflect(eng::TypeBuilder<SafePalette>& t) {
  t.Field("meshes", &SafePalette::meshes)
      .Field("safeColors", &SafePalette::safeColors)
      .Field("marker", &SafePalette::marker);
}

void SafePalette::OnValidate(eng::Validation& v) {
  if (safeColors.size() != meshes.size())
    v.Error("safeColors lists " + std::to_string(safeColors.size()) + " colours for " + std::to_string(meshes.size()) +
            " meshes; it needs one for each");
  for (size_t i = 0; i < meshes.size(); ++i)
    if (!meshes[i]) v.Error("meshes[" + std::to_string(i) + "] is not set");
}

void SafePalette::Awake() {
  _ownColors.clear();
  for (const auto& m : meshes) _ownColors.push_back(m ? m->color : eng::Color{});
  if (marker) marker->SetActive(false);
  Apply();
  eng::PlayerSettings::playerSettingsChanged.Subscribe(GetLifetime(), [this] { Apply(); });
}

void SafePalette::Apply() {
  const bool safe = eng::PlayerSettings::ColourBlindPalette();
  if (safe == _safe) return;
  _safe = safe;
  for (size_t i = 0; i < meshes.size() && i < safeColors.size(); ++i)
    if (meshes[i]) meshes[i]->color = safe ? safeColors[i] : _ownColors[i];
  if (marker) marker->SetActive(safe);
}
