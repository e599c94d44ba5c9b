/*
 * Answers questions about one scene from its flat object list, reading the hierarchy from each
 * object's transform. Null slots and objects already destroyed are passed over, so holes awaiting
 * the sweep don't show.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/SceneObject.h"

namespace eng {

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : _objects)
    if (o && !o->isDestroyed() && !o->transform().parent()) out.push_back(o.get());
  return out;
}

int Scene::objectCount() const {
  int n = 0;
  for (const auto& o : _objects) n += (o && !o->isDestroyed()) ? 1 : 0;
  return n;
}

SceneObject* Scene::FindByPath(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& o : _objects) {
    if (!o || o->isDestroyed() || o->transform().parent() || o->name != first) continue;
    Transform* t = &o->transform();
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // For "/A/B/C" the root "A" is matched by name and the rest, "B/C", is walked one segment at a
    // time. A missing child leaves `t` null, and the next root of that name is tried.
    while (t && !rest.empty()) {
      const size_t s = rest.find('/');
      t = t->Find(rest.substr(0, s));
      rest = s == std::string_view::npos ? std::string_view() : rest.substr(s + 1);
    }
    if (t) return &t->gameObject();
  }
  return nullptr;
}

}  // namespace eng
