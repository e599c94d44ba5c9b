#pragma once
// What a load from designer data needs while it reads fields: where it is (file, object path, field) for
// error messages, the references still to resolve once every object exists, and the templates by name.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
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
  // A clone is a handful of objects and components: two flat lists, searched once sorted, and kept for
  // their room by a caller that clones often.
  void Add(const SceneObject* from, SceneObject* to) { Push(_objects, from, to); }
  void Add(const Component* from, Component* to) { Push(_components, from, to); }
  SceneObject* Map(SceneObject* original) const { return Find(_objects, original); }
  Component* Map(Component* original) const { return Find(_components, original); }
  void Clear() {
    _objects.pairs.clear();
    _objects.sorted = true;
    _components.pairs.clear();
    _components.sorted = true;
  }

 private:
  template <class T>
  struct Lists {
    std::vector<std::pair<const T*, T*>> pairs;
    bool sorted = true;
  };
  template <class T>
  static void Push(Lists<T>& l, const T* from, T* to) {
    l.sorted = l.sorted && (l.pairs.empty() || std::less<const T*>{}(l.pairs.back().first, from));
    l.pairs.emplace_back(from, to);
  }
  template <class T>
  static T* Find(Lists<T>& l, T* original) {
    if (!l.sorted) {
      std::sort(l.pairs.begin(), l.pairs.end(),
                [](const auto& a, const auto& b) { return std::less<const T*>{}(a.first, b.first); });
      l.sorted = true;
    }
    const auto it = std::lower_bound(l.pairs.begin(), l.pairs.end(), original,
                                     [](const auto& p, const T* key) { return std::less<const T*>{}(p.first, key); });
    return it != l.pairs.end() && it->first == original ? it->second : original;
  }
  // Sorted on the first look-up after an Add; a look-up changes nothing a caller can see.
  mutable Lists<SceneObject> _objects;
  mutable Lists<Component> _components;
};

// Writing a reference back as a path.
class WriteContext {
 public:
  // Template roots write as "#Name"; everything else as an absolute path.
  std::function<std::string(const SceneObject&)> pathOf;
  std::string PathOf(const SceneObject* object) const;
};

}  // namespace eng
