#pragma once
// The colour-blind-safe look of one kind of object (the crowd's agents, the enemies, the pickups): with the
// player's "ColourBlindPalette" on, its meshes take colours chosen to differ in brightness as well as hue,
// and a marker shape shows, so the kinds differ by shape too. Off, the designer's own colours come back.
// It follows the setting at once.
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneComponents.h"

class SafePalette : public eng::Component {
 public:
  std::vector<eng::Ref<eng::MeshRenderer>> meshes;
  std::vector<eng::Color> safeColors;  // one for each mesh
  eng::Ref<eng::SceneObject> marker;   // shown only in the safe palette; may be unset

  void Awake() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<SafePalette>& t);

 private:
  void Apply();

  std::vector<eng::Color> _ownColors;
  bool _safe = false;
};
