#pragma once
// A loaded scene: the objects it owns, in creation order. Objects hang in a transform hierarchy; the scene
// only keeps the flat list so that finds and the frame walk them in a stable order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class SceneObject;

class Scene {
 public:
  Scene(std::string sceneName, int index) : name(std::move(sceneName)), buildIndex(index) {}
  std::string name;
  int buildIndex = -1;

  std::vector<SceneObject*> RootObjects() const;
  // "/Root/Child" or "Root/Child"; nullptr when no such object.
  SceneObject* FindByPath(std::string_view path) const;
  int objectCount() const;
  bool isDormant() const { return _dormant; }

 private:
  friend class Runtime;
  friend class SceneObject;
  // Null entries are swept at the end of a frame once they make up a quarter of it.
  std::vector<std::unique_ptr<SceneObject>> _objects;
  size_t _holes = 0;
  bool _dormant = false;
  bool _persistent = false;
};

}  // namespace eng
