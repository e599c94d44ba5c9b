/*
 * Swaps the colours of listed meshes and figures between the designer's own and a second set,
 * following a player setting. Awake first copies the current colours, index for index, then
 * applies the setting and subscribes to later changes. Apply compares the setting with the palette
 * last applied and rewrites the colours when the two differ.
 */
#include "presentation/SafePalette.h"

#include <string>

#include "platform/data/Validation.h"
#include "platform/storage/PlayerSettings.h"

static eng::Registration<SafePalette> registration("SafePalette");

void SafePalette::Reflect(eng::TypeBuilder<SafePalette>& t) {
  t.Field("meshes", &SafePalette::meshes)
      .Field("safeColors", &SafePalette::safeColors)
      .Field("figures", &SafePalette::figures)
      .Field("safeClothes", &SafePalette::safeClothes)
      .Field("safeSkins", &SafePalette::safeSkins)
      .Field("marker", &SafePalette::marker);
}

void SafePalette::OnValidate(eng::Validation& v) {
  if (safeColors.size() != meshes.size())
    v.Error("safeColors lists " + std::to_string(safeColors.size()) + " colours for " + std::to_string(meshes.size()) +
            " meshes; it needs one for each");
  for (size_t i = 0; i < meshes.size(); ++i)
    if (!meshes[i]) v.Error("meshes[" + std::to_string(i) + "] is not set");
  if (safeClothes.size() != figures.size() || safeSkins.size() != figures.size())
    v.Error("safeClothes and safeSkins list " + std::to_string(safeClothes.size()) + " and " +
            std::to_string(safeSkins.size()) + " colours for " + std::to_string(figures.size()) +
            " figures; they need one for each");
  for (size_t i = 0; i < figures.size(); ++i)
    if (!figures[i]) v.Error("figures[" + std::to_string(i) + "] is not set");
}

void SafePalette::Awake() {
  _ownColors.clear();
  // An unset entry still gets a placeholder colour, so index i in the saved list keeps matching
  // index i in meshes.
  for (const auto& m : meshes) _ownColors.push_back(m ? m->color : eng::Color{});
  _ownClothes.clear();
  _ownSkins.clear();
  for (const auto& f : figures) {
    _ownClothes.push_back(f ? f->color : eng::Color{});
    _ownSkins.push_back(f ? f->skinColor : eng::Color{});
  }
  // Apply returns early when the setting is off, since _safe starts false, so the marker has to be
  // hidden here.
  if (marker) marker->SetActive(false);
  Apply();
  eng::PlayerSettings::playerSettingsChanged.Subscribe(GetLifetime(), [this] { Apply(); });
}

void SafePalette::Apply() {
  const bool safe = eng::PlayerSettings::ColourBlindPalette();
  if (safe == _safe) return;
  _safe = safe;
  // Stops at the shorter list: with 3 meshes and 2 safe colours, the third mesh keeps its own
  // colour in both modes.
  for (size_t i = 0; i < meshes.size() && i < safeColors.size(); ++i)
    if (meshes[i]) meshes[i]->color = safe ? safeColors[i] : _ownColors[i];
  for (size_t i = 0; i < figures.size() && i < safeClothes.size() && i < safeSkins.size(); ++i) {
    if (!figures[i]) continue;
    figures[i]->color = safe ? safeClothes[i] : _ownClothes[i];
    figures[i]->skinColor = safe ? safeSkins[i] : _ownSkins[i];
  }
  if (marker) marker->SetActive(safe);
}
