/*
 * Ties what a load reads to the place it was read: errors get that place as a prefix, and
 * references wait in a list until they can be resolved.
 */
#include "platform/data/LoadContext.h"

#include "platform/scene/SceneObject.h"

namespace eng {

std::string LoadContext::Where() const {
  std::string w = file.empty() ? std::string("<data>") : file;
  if (!objectPath.empty()) w += ": " + objectPath;
  if (!field.empty()) w += ": " + field;
  return w;
}

void LoadContext::Error(const std::string& message) { errors.push_back(Where() + ": " + message); }

void LoadContext::AddReference(const std::string& path, std::function<std::string(SceneObject&)> assign) {
  // The place is stored as text because the context will have moved on when this is resolved.
  pendingRefs.push_back(PendingRef{path, Where(), currentObject, std::move(assign)});
}

std::string WriteContext::PathOf(const SceneObject* object) const {
  if (!object) return {};
  return pathOf ? pathOf(*object) : object->Path();
}

}  // namespace eng
