#pragma once
// The colour-blind-safe look of one kind of object (the crowd's agents, the enemies, the pickups): with the
// player's "ColourBlindPalette" on, its meshes and figures take colours chosen to differ in brightness as well
// as hue (a figure's clothes and its head and hands apart), and a marker shape may show, so the kinds differ by
// shape too (the figures differ by their build already). Off, the designer's own colours come back.
// It follows the setting at once.
#include <vector>

#include "platform/anim/CharacterModel.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneComponents.h"

class SafePalette : public eng::Component {
 public:
  std::vector<eng::Ref<eng::MeshRenderer>> meshes;
  std::vector<eng::Color> safeColors;  // one for each mesh
  std::vector<eng::Ref<eng::CharacterModel>> figures;
  std::vector<eng::Color> safeClothes;  // one for each figure
  std::vector<eng::Color> safeSkins;    // one for each figure
  eng::Ref<eng::SceneObject> marker;    // shown only in the safe palette; may be unset

  void Awake() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<SafePalette>& t);

 private:
  void Apply();

  std::vector<eng::Color> _ownColors;
  std::vector<eng::Color> _ownClothes, _ownSkins;
  bool _safe = false;
};
