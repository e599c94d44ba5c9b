// Fuzz target: a template file, loaded and validated as the game loads its templates, then dropped.
#include "FuzzSupport.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Setup();
  const std::string path = fuzz::WriteScratch("templates", "fuzz-input.json", data, size);
  eng::LoadResult r = eng::SceneLoader::LoadTemplateFile(path);
  fuzz::Report(r.ok ? "loaded" : "refused: " + r.errors.front());
  if (!r.ok && r.errors.empty()) fuzz::Fail("a refused template without an error");
  // Destroyed, the cached copy is dead and the next input is read afresh.
  if (r.ok) eng::Runtime::Get().DestroyImmediate(*r.roots[0]);
  return 0;
}
