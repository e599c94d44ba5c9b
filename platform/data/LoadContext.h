#pragma once
// What a load from designer data needs while it reads fields: where it is (file, object path, field) for
// error messages, the references still to resolve once every object exists, and the templates by name.
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class SceneObject;
class Component;

class LoadContext {
 public:
  std::string file;
  std::string objectPath;
  std::string field;
  SceneObject* currentObject = nullptr;  // the object whose component is being read

  void Error(const std::string& message);
  bool HasErrors() const { return !errors.empty(); }
  std::string Where() const;
  std::vector<std::string> errors;

  // A reference written as a path: "/Root/Child" (scene object), "Child/Grandchild" or "../Sibling"
  // (relative to the object holding the field), "." (that object), "#Name" (a template root).
  // `assign` receives the object found and returns an error text, empty on success.
  void AddReference(const std::string& path, std::function<std::string(SceneObject&)> assign);

  struct PendingRef {
    std::string path;
    std::string where;
    SceneObject* from;
    std::function<std::string(SceneObject&)> assign;
  };
  std::vector<PendingRef> pendingRefs;

  // Filled by the loader: template roots by name.
  std::map<std::string, SceneObject*>* templates = nullptr;
};

// Old to new targets while cloning a template, so references inside the clone point into the clone.
class RefRemap {
 public:
  void Add(const SceneObject* from, SceneObject* to) { _objects[from] = to; }
  void Add(const Component* from, Component* to) { _components[from] = to; }
  SceneObject* Map(SceneObject* original) const {
    auto it = _objects.find(original);
    return it == _objects.end() ? original : it->second;
  }
  Component* Map(Component* original) const {
    auto it = _components.find(original);
    return it == _components.end() ? original : it->second;
  }

 private:
  std::unordered_map<const SceneObject*, SceneObject*> _objects;
  std::unordered_map<const Component*, Component*> _components;
};

// Writing a reference back as a path.
class WriteContext {
 public:
  // Template roots write as "#Name"; everything else as an absolute path.
  std::function<std::string(const SceneObject&)> pathOf;
  std::string PathOf(const SceneObject* object) const;
};

}  // namespace eng
