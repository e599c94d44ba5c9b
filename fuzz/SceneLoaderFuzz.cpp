// Fuzz target: a scene file (its templates are the shipped ones), loaded and validated but not woken.
// Any outcome but a crash, a hang or a half-built scene is fine.
#include "FuzzSupport.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  eng::Runtime& rt = eng::Runtime::Get();
  const int before = rt.liveObjectCount();
  const std::string path = fuzz::WriteScratch("scenes", "fuzz-input.json", data, size);
  eng::LoadResult r = eng::SceneLoader::LoadSceneFileDormant(path);
  fuzz::Report(r.ok ? "loaded" : "refused: " + r.errors.front());
  if (!r.ok && r.errors.empty()) fuzz::Fail("a refused scene without an error");
  for (eng::SceneObject* root : r.roots) rt.DestroyImmediate(*root);
  // Templates loaded for the first time stay cached; what the scene itself built must be gone.
  if (!r.ok && rt.liveObjectCount() > before + static_cast<int>(r.templates.size()) * 64)
    fuzz::Fail("a refused scene left objects behind");
  return 0;
}
