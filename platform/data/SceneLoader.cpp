/*
 * Turns JSON scene and template data into trees of dormant objects, and writes objects back as
 * JSON. For each file a Builder loads the templates it names, creates objects and components while
 * references queue up, resolves those references, and runs validation if no error was recorded.
 * Errors are collected along the way, so one load can report several, and a single one makes the
 * builder's objects be destroyed. Scene roots are activated after the whole scene has succeeded.
 * Template builds share a cache of finished roots and a set of files in progress, which is how
 * loops are caught.
 */
#include "platform/data/SceneLoader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/JsonText.h"
#include "platform/data/LoadContext.h"
#include "platform/data/Validation.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/AtomicFile.h"

namespace eng {

namespace fs = std::filesystem;

std::string LoadResult::Message() const {
  std::string m;
  for (const auto& e : errors) m += e + "\n";
  return m;
}

namespace {

// Templates loaded in this run, by canonical file path, so that scenes sharing a template build it once.
std::map<std::string, Ref<SceneObject>>& TemplateCache() {
  static std::map<std::string, Ref<SceneObject>> cache;
  return cache;
}

// Scene and template files are small; a cap keeps a wrong path (a device, a huge log) from filling memory.
constexpr size_t kMaxDataFileBytes = 16u << 20;
constexpr size_t kMaxNameLength = 200;
constexpr float kMaxCoordinate = 100000.0f;
constexpr float kMaxScale = 10000.0f;

// Each message starts with the path. `out` is assigned by a successful parse alone, so after a
// false return it still holds what the caller put in.
bool ReadJsonFile(const std::string& path, Json& out, std::vector<std::string>& errors) {
  std::string text, error;
  const FileReadStatus status = AtomicFile::Read(path, text, error, kMaxDataFileBytes);
  if (status == FileReadStatus::Missing) {
    errors.push_back(path + ": cannot open the file (it does not exist)");
    return false;
  }
  if (status != FileReadStatus::Ok) {
    errors.push_back(path + ": cannot read the file: " + error);
    return false;
  }
  if (!JsonText::Parse(text, out, error)) {
    errors.push_back(path + ": not valid JSON: " + error);
    return false;
  }
  return true;
}

// Working state for one file. It keeps raw pointers to objects that the Runtime creates and
// destroys, and its destructor frees nothing, so a failing load has to call DestroyBuilt itself.
class Builder {
 public:
  Builder(std::string file, std::string folder, std::set<std::string>* loading)
      : _folder(std::move(folder)), _loading(loading) {
    _ctx.file = std::move(file);
    // The context points into this builder, so a copied or moved Builder would still refer to the
    // map of the first one.
    _ctx.templates = &templates;
  }

  std::map<std::string, SceneObject*> templates;
  std::vector<SceneObject*> built;  // every object this builder created (for cleanup on failure)
  std::vector<SceneObject*> newTemplates;
  std::vector<std::string> warnings;

  std::vector<std::string>& errors() { return _ctx.errors; }

  // "templates": { name: path }
  void LoadTemplates(const Json& map) {
    if (map.is_null()) return;
    if (!map.is_object()) {
      _ctx.objectPath.clear();
      _ctx.field = "templates";
      _ctx.Error("expected an object of template names and file paths");
      _ctx.field.clear();
      return;
    }
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (!it.value().is_string()) {
        _ctx.field = "templates." + it.key();
        _ctx.Error("expected a file path");
        _ctx.field.clear();
        continue;
      }
      // Paths are relative to the folder of the file that names them: folder "data/scenes" with
      // "../templates/door.json" gives "data/templates/door.json". An absolute path replaces the
      // folder.
      const std::string path = (fs::path(_folder) / it.value().get<std::string>()).lexically_normal().string();
      LoadResult r = LoadTemplateInternal(path, _loading);
      for (auto& e : r.errors) _ctx.errors.push_back(_ctx.file + ": template '" + it.key() + "': " + e);
      for (auto& w : r.warnings) warnings.push_back(w);
      if (r.ok) {
        // Names that the template itself uses are taken over where still free. The assignment
        // after this loop overwrites, so a name given directly in this file wins whichever of the
        // two comes first.
        for (auto& [n, t] : r.templates)
          if (!templates.count(n)) templates[n] = t;
        templates[it.key()] = r.roots[0];
      }
    }
  }

  // Returns null just when `j` is not an object. Other mistakes are recorded and the build goes
  // on, so that the rest of the tree is checked in the same run; the caller discards the result if
  // errors exist.
  SceneObject* BuildObject(const Json& j, Transform* parent, const std::string& parentPath) {
    if (!j.is_object()) {
      _ctx.objectPath = parentPath;
      _ctx.field.clear();
      _ctx.Error("expected an object description, got " + j.dump());
      return nullptr;
    }
    const std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    const std::string path = parentPath + "/" + (name.empty() ? "<unnamed>" : name);
    _ctx.objectPath = path;
    _ctx.field.clear();
    if (name.empty()) _ctx.Error("every object needs a \"name\" (a string)");
    else if (const std::string why = BadName(name); !why.empty())
      _ctx.Error("the name " + JsonText::Excerpt(Json(name)) + " " + why);
    // "templates" is accepted because the top level of a template file is itself an object
    // description: LoadTemplates reads that key before the same JSON comes here.
    static const std::set<std::string> kKeys = {"name", "tag", "active", "position", "rotation", "scale",
                                                 "rect", "components", "children", "templates", "scene",
                                                 "comment"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!kKeys.count(it.key())) {
        _ctx.field = it.key();
        _ctx.Error("unknown object key");
      }
    _ctx.field.clear();

    SceneObject& o = Runtime::Get().CreateDormantObject(name);
    // Recorded at once, so that an error further on still leaves the object within reach of
    // DestroyBuilt.
    built.push_back(&o);
    if (parent) o.transform().SetParent(parent, false);
    // AddReference stores this pointer as the starting point for relative paths such as
    // "../Sibling".
    _ctx.currentObject = &o;

    // Read through a std::string because the tag member is of another type. Starting from the
    // present value keeps the default tag when the key is absent.
    std::string tag = o.tag;
    ReadField(j, "tag", tag);
    o.tag = tag;
    bool active = true;
    ReadField(j, "active", active);
    o.SetActive(active);
    Vec3 v(0.0f);
    // The limit is checked only after a successful read. An absent, malformed or too distant
    // position leaves the transform as it was.
    if (ReadField(j, "position", v) && WithinWorld("position", v, kMaxCoordinate)) o.transform().SetLocalPosition(v);
    Quat q = QuatIdentity();
    if (ReadField(j, "rotation", q)) o.transform().SetLocalRotation(q);
    Vec3 s(1.0f);
    if (ReadField(j, "scale", s) && WithinWorld("scale", s, kMaxScale)) o.transform().SetLocalScale(s);
    if (j.contains("rect")) ReadRect(j["rect"], o.transform().rect);

    // Components come before children because building a child overwrites currentObject and
    // objectPath; in the other order, references would start from the wrong object.
    if (j.contains("components")) {
      const Json& comps = j["components"];
      if (!comps.is_array()) {
        _ctx.field = "components";
        _ctx.Error("expected a list of components");
      } else {
        for (size_t i = 0; i < comps.size(); ++i) BuildComponent(comps[i], o, path, i);
      }
    }
    if (j.contains("children")) {
      const Json& children = j["children"];
      if (!children.is_array()) {
        _ctx.objectPath = path;
        _ctx.field = "children";
        _ctx.Error("expected a list of objects");
      } else {
        // One set per parent: the same name may appear again under a different parent.
        std::set<std::string> names;
        for (const Json& c : children)
          if (SceneObject* child = BuildObject(c, &o.transform(), path)) RefuseSecond(names, *child, path);
      }
    }
    return &o;
  }

  // Paths name objects by their names, so a name must be usable as one step of a path.
  static std::string BadName(const std::string& name) {
    // The text returned completes a sentence that begins with the quoted name; an empty string
    // means the name can be used.
    if (name.size() > kMaxNameLength) return "is longer than " + std::to_string(kMaxNameLength) + " characters";
    // Walk treats these two as "stay here" and "go to the parent", so an object with such a name
    // could not be reached by path.
    if (name == "." || name == "..") return "is a path step, not a name";
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, do not turn negative and
    // pass for control characters below 0x20.
    for (unsigned char ch : name) {
      if (ch == '/') return "holds a '/', which separates the steps of a path";
      if (ch < 0x20 || ch == 0x7f) return "holds a control character";
    }
    return {};
  }

  // Two siblings of one name make every path and find by that name pick one of them silently.
  void RefuseSecond(std::set<std::string>& names, const SceneObject& object, const std::string& parentPath) {
    // An empty name has already been reported by BuildObject. Otherwise insert() tells whether the
    // name was new, so the second and later holders of a name are reported and the first is not.
    if (object.name.empty() || names.insert(object.name).second) return;
    _ctx.objectPath = parentPath.empty() ? "/" : parentPath;
    _ctx.field.clear();
    _ctx.Error("two objects here are named '" + object.name + "'; siblings need names of their own");
  }

  // Resolves every reference read so far. `scope` holds the roots that absolute paths start from.
  void ResolveReferences(const std::vector<SceneObject*>& scope) {
    // Needs the whole tree to exist, since a reference may name an object further down the file.
    // An `assign` must not queue new references, because growing the vector would invalidate this
    // loop.
    for (auto& ref : _ctx.pendingRefs) {
      SceneObject* target = Resolve(ref.path, ref.from, scope);
      if (!target) {
        _ctx.errors.push_back(ref.where + ": reference '" + ref.path + "' leads to no object");
        continue;
      }
      // The callback stores the target and returns an empty string, or returns why the target does
      // not fit.
      const std::string problem = ref.assign(*target);
      if (!problem.empty()) _ctx.errors.push_back(ref.where + ": reference '" + ref.path + "': " + target->Path() + " " + problem);
    }
    _ctx.pendingRefs.clear();
  }

  void Validate(const std::vector<SceneObject*>& roots) {
    // An explicit stack takes the place of recursion. Pushing in reverse gives file order: for
    // roots A and B, A is popped first, then A's children, and B last.
    std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      for (const auto& c : o->components()) {
        Validation v(_ctx.file + ": " + o->Path() + ": " + c->type().name());
        c->OnValidate(v);
        for (auto& e : v.errors) _ctx.errors.push_back(e);
        for (auto& w : v.warnings) warnings.push_back(w);
      }
      const auto& kids = o->transform().children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
  }

  void DestroyBuilt() {
    // Destroying a root frees its children, which are in the list too: hold everything by handle first.
    std::vector<Ref<SceneObject>> handles;
    for (SceneObject* o : built) handles.push_back(o->ref());
    // Children go with their root, so objects that have a parent are skipped, and the null test
    // passes over handles whose object is already gone.
    for (const Ref<SceneObject>& h : handles)
      if (h && !h->transform().parent()) Runtime::Get().DestroyImmediate(*h);
    built.clear();
  }

  static LoadResult LoadTemplateInternal(const std::string& path, std::set<std::string>* loading);

 private:
  // True means that the key was present and its value was read without an error. Callers use this
  // to leave the object's default alone in the other cases.
  template <class V>
  bool ReadField(const Json& j, const char* key, V& out) {
    if (!j.contains(key)) return false;
    _ctx.field = key;
    // Success is judged by whether the error list grew, as the codec reports problems through the
    // context.
    const size_t before = _ctx.errors.size();
    FieldCodec<V>::Read(j[key], out, _ctx);
    _ctx.field.clear();
    return _ctx.errors.size() == before;
  }

  // A float world keeps its centimetres within about 100 km; what lies further is a typing error.
  bool WithinWorld(const char* key, const Vec3& v, float limit) {
    // Written as "within the limit" rather than "beyond it" because comparisons with NaN are
    // false, so a NaN component is refused too. The limit itself is allowed, and negative values
    // count by their size.
    if (std::abs(v.x) <= limit && std::abs(v.y) <= limit && std::abs(v.z) <= limit) return true;
    _ctx.field = key;
    char text[160];
    // For a position with x at 250000 this gives "(250000, 0, 0) is beyond 100000 on an axis".
    std::snprintf(text, sizeof text, "(%.6g, %.6g, %.6g) is beyond %.6g on an axis", v.x, v.y, v.z, limit);
    _ctx.Error(text);
    _ctx.field.clear();
    return false;
  }

  void ReadRect(const Json& r, RectData& rect) {
    _ctx.field = "rect";
    if (!r.is_object()) {
      _ctx.Error("expected an object with anchorMin, anchorMax, pivot, position, size");
      _ctx.field.clear();
      return;
    }
    for (auto it = r.begin(); it != r.end(); ++it) {
      _ctx.field = "rect." + it.key();
      // Stays null for an unknown key. Two keys differ from the members they fill: "position" goes
      // to anchoredPosition and "size" to sizeDelta. Members whose key is absent keep their
      // values.
      Vec2* target = nullptr;
      if (it.key() == "anchorMin") target = &rect.anchorMin;
      else if (it.key() == "anchorMax") target = &rect.anchorMax;
      else if (it.key() == "pivot") target = &rect.pivot;
      else if (it.key() == "position") target = &rect.anchoredPosition;
      else if (it.key() == "size") target = &rect.sizeDelta;
      if (!target) {
        _ctx.Error("unknown rectangle key");
        continue;
      }
      FieldCodec<Vec2>::Read(it.value(), *target, _ctx);
    }
    _ctx.field.clear();
  }

  // The type is settled before anything is added, so an entry with a missing, unknown, abstract or
  // repeated type leaves the object unchanged. After that, a bad field is reported and the
  // remaining fields are still read.
  void BuildComponent(const Json& j, SceneObject& o, const std::string& path, size_t index) {
    _ctx.objectPath = path;
    // Until the type is known, the position in the list, such as "components[2]", identifies the
    // entry; field errors then use "Type.field".
    _ctx.field = "components[" + std::to_string(index) + "]";
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
      _ctx.Error("expected an object with a \"type\" string");
      return;
    }
    const std::string typeName = j["type"].get<std::string>();
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) {
      _ctx.field = "type";
      _ctx.Error("unknown component type '" + typeName + "'");
      return;
    }
    if (type->isAbstract()) {
      _ctx.field = "type";
      _ctx.Error("component type '" + typeName + "' is abstract");
      return;
    }
    // The game looks components up by type: a second one of a type would be silently ignored, or doubled.
    for (const auto& existing : o.components())
      if (&existing->type() == type) {
        _ctx.field = "type";
        _ctx.Error("a second " + typeName + " on one object; an object holds one component of each type");
        return;
      }
    Component& c = o.AddComponent(*type);
    // nlohmann::json keeps object keys sorted by default, so fields are read in key order and not
    // as written in the file. A field's reader cannot count on an earlier line having been read.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type" || key == "comment") continue;
      _ctx.field = typeName + "." + key;
      if (key == "enabled") {
        if (!it.value().is_boolean()) _ctx.Error("expected true or false");
        else c.SetEnabled(it.value().get<bool>());
        continue;
      }
      const FieldInfo* f = type->FindField(key);
      if (!f) {
        _ctx.Error("unknown field of " + typeName);
        continue;
      }
      const size_t errorsBefore = _ctx.errors.size();
      // With this count, the references queued by this one field can be told from older ones; a
      // field may add none, one or several.
      const size_t refsBefore = _ctx.pendingRefs.size();
      f->read(c, it.value(), _ctx);
      // After a failed read the member may not hold the value from the file, so a range message
      // about it would mislead.
      if (_ctx.errors.size() != errorsBefore) continue;
      if (f->hasRange) {
        const std::string outside = f->checkRange(c, f->rangeMin, f->rangeMax);
        if (!outside.empty()) _ctx.Error(outside);
      }
      if (!f->requiredComponents.empty())
        for (size_t r = refsBefore; r < _ctx.pendingRefs.size(); ++r) RequireComponents(_ctx.pendingRefs[r], *f);
    }
    _ctx.field.clear();
  }

  // What a component will look up on the object or template a field names must be there.
  static void RequireComponents(LoadContext::PendingRef& ref, const FieldInfo& field) {
    // Wraps the existing callback in one that first checks the target's components. The check
    // waits until references are resolved, because the target may not be built yet. `field` is
    // captured by reference, so the FieldInfo must outlive that step.
    ref.assign = [assign = std::move(ref.assign), &field](SceneObject& target) -> std::string {
      for (const std::type_index& t : field.requiredComponents) {
        const ComponentType& type = ComponentRegistry::ForType(t, t.name());
        if (!FindComponentOfType(target, type)) return "has no " + type.name() + " component, which it needs";
      }
      return assign(target);
    };
  }

  // Chooses by the first character: '#' looks up a template name, '/' starts from a root, and the
  // rest is walked from the object holding the field. Null means not found, which the caller
  // reports.
  SceneObject* Resolve(const std::string& path, SceneObject* from, const std::vector<SceneObject*>& scope) {
    if (path.empty()) return nullptr;
    if (path[0] == '#') {
      auto it = templates.find(path.substr(1));
      return it == templates.end() ? nullptr : it->second;
    }
    if (path[0] == '/') {
      std::string_view rest(path);
      rest.remove_prefix(1);
      const size_t slash = rest.find('/');
      // For "/Root/Child/Lamp", `slash` is 4, `first` is "Root" and Walk gets "Child/Lamp". For
      // "/Root" there is no slash, `first` takes all of it and the root is the answer.
      const std::string_view first = rest.substr(0, slash);
      // Objects of the file being loaded are tried before running ones, so they win when both have
      // the same path. A root that matches by name but lacks the rest of the path does not end the
      // search.
      for (SceneObject* root : scope) {
        if (root->name != first) continue;
        if (slash == std::string_view::npos) return root;
        if (SceneObject* o = Walk(root, std::string(rest.substr(slash + 1)))) return o;
      }
      return Runtime::Get().Find(path);  // an object of a scene already running (a persistent manager)
    }
    return from ? Walk(from, path) : nullptr;
  }

  static SceneObject* Walk(SceneObject* start, const std::string& relative) {
    Transform* t = &start->transform();
    std::stringstream parts(relative);
    std::string part;
    // Empty steps and "." stay in place, so "A//B" equals "A/B". Going above a root or naming a
    // missing child makes `t` null, which ends the loop and returns null.
    while (t && std::getline(parts, part, '/')) {
      if (part.empty() || part == ".") continue;
      if (part == "..") t = t->parent();
      else t = t->Find(part);
    }
    return t ? &t->gameObject() : nullptr;
  }

  LoadContext _ctx;
  std::string _folder;
  std::set<std::string>* _loading;
};

// Returns one root on success, either from the cache or freshly built. The root stays dormant, and
// `loading` must be the same set throughout a chain of nested templates.
LoadResult Builder::LoadTemplateInternal(const std::string& path, std::set<std::string>* loading) {
  LoadResult result;
  std::error_code ec;
  // The canonical path is the key, so different spellings of one file lead to the same template.
  const std::string key = fs::weakly_canonical(path, ec).string();
  auto& cache = TemplateCache();
  // A cached handle can be empty if its object has since been destroyed; the template is then
  // built again.
  if (auto it = cache.find(key); it != cache.end() && it->second) {
    result.ok = true;
    result.roots.push_back(it->second.Get());
    return result;
  }
  // If a.json names b.json and b.json names a.json, the second request for a.json finds its key
  // here and stops, where it would otherwise recurse without end.
  if (loading->count(key)) {
    result.errors.push_back(path + ": templates refer to each other in a loop");
    return result;
  }
  Json data;
  if (!ReadJsonFile(path, data, result.errors)) return result;
  if (!data.is_object()) {
    result.errors.push_back(path + ": a template file holds one object description");
    return result;
  }
  loading->insert(key);
  // The template's own folder becomes the base, so its nested template paths do not depend on
  // which scene asked for it.
  Builder b(path, fs::path(path).parent_path().string(), loading);
  if (data.contains("templates")) b.LoadTemplates(data["templates"]);
  SceneObject* root = b.BuildObject(data, nullptr, "");
  if (root) {
    b.ResolveReferences({root});
    // OnValidate is skipped after an error, so components are not judged on fields or references
    // that failed to load.
    if (b.errors().empty()) b.Validate({root});
  }
  // Removed on success and failure alike: the set holds the files on the current chain, and naming
  // one template from two places is not a loop.
  loading->erase(key);
  result.warnings = b.warnings;
  if (!b.errors().empty() || !root) {
    result.errors = b.errors();
    // Removes this file's objects alone. Templates it names were built by builders of their own
    // and stay cached.
    b.DestroyBuilt();
    return result;
  }
  // Stored only after success, so a template that failed is read again at the next request.
  cache[key] = root->ref();
  result.ok = true;
  result.roots.push_back(root);
  result.templates = b.templates;
  return result;
}

// Leaves the roots dormant. Unknown top-level keys go straight to `result.errors` and the rest to
// the builder's list, so both must be empty before validation.
LoadResult BuildScene(const Json& data, const std::string& label, const std::string& folder, std::set<std::string>& loading) {
  LoadResult result;
  Builder b(label, folder, &loading);
  if (!data.is_object()) {
    result.errors.push_back(label + ": a scene file holds an object with \"objects\"");
    return result;
  }
  for (auto it = data.begin(); it != data.end(); ++it)
    if (it.key() != "scene" && it.key() != "templates" && it.key() != "objects" && it.key() != "comment")
      result.errors.push_back(label + ": " + it.key() + ": unknown scene key");
  if (data.contains("templates")) b.LoadTemplates(data["templates"]);
  std::vector<SceneObject*> roots;
  if (!data.contains("objects") || !data["objects"].is_array()) {
    b.errors().push_back(label + ": objects: expected a list of objects");
  } else {
    std::set<std::string> names;
    for (const Json& o : data["objects"])
      if (SceneObject* r = b.BuildObject(o, nullptr, "")) {
        roots.push_back(r);
        b.RefuseSecond(names, *r, "");
      }
  }
  // Runs after the last root is built, so that objects in one tree can refer to another tree
  // further down the file.
  b.ResolveReferences(roots);
  if (b.errors().empty() && result.errors.empty()) b.Validate(roots);
  for (auto& e : b.errors()) result.errors.push_back(e);
  result.warnings = b.warnings;
  if (!result.errors.empty()) {
    b.DestroyBuilt();
    return result;
  }
  result.ok = true;
  result.roots = roots;
  result.templates = b.templates;
  return result;
}

}  // namespace

// `fileLabel` appears in messages and `baseFolder` is where template paths start. Activation waits
// for the complete result, so a scene with an error does not run in part.
LoadResult SceneLoader::LoadSceneJson(const Json& data, const std::string& fileLabel, const std::string& baseFolder,
                                      Scene* target) {
  std::set<std::string> loading;
  LoadResult r = BuildScene(data, fileLabel, baseFolder, loading);
  for (const auto& w : r.warnings) Log::Warning(w);
  if (!r.ok) return r;
  Runtime& rt = Runtime::Get();
  for (SceneObject* root : r.roots) rt.Activate(*root, target);
  return r;
}

LoadResult SceneLoader::LoadSceneFile(const std::string& path, Scene* target) {
  LoadResult r;
  Json data;
  if (!ReadJsonFile(path, data, r.errors)) return r;
  return LoadSceneJson(data, path, fs::path(path).parent_path().string(), target);
}

// Leaves the roots dormant for the caller to activate. Warnings are returned in the result and,
// unlike in LoadSceneJson, not logged here.
LoadResult SceneLoader::LoadSceneFileDormant(const std::string& path) {
  LoadResult r;
  Json data;
  if (!ReadJsonFile(path, data, r.errors)) return r;
  std::set<std::string> loading;
  return BuildScene(data, path, fs::path(path).parent_path().string(), loading);
}

// A template already in the cache returns without being built, so its own warnings are logged at
// the load that built it and not again.
LoadResult SceneLoader::LoadTemplateFile(const std::string& path) {
  std::set<std::string> loading;
  LoadResult r = Builder::LoadTemplateInternal(path, &loading);
  for (const auto& w : r.warnings) Log::Warning(w);
  return r;
}

// Recurses through the children. Tag, active state, rotation and scale are left out when they
// equal the default that BuildObject would assume; the position is written regardless.
Json SceneLoader::WriteObject(const SceneObject& object, const std::map<std::string, SceneObject*>& templates) {
  WriteContext ctx;
  ctx.pathOf = [&templates](const SceneObject& o) -> std::string {
    // A root registered under two names is written with the one that sorts first, as the map is
    // walked in name order.
    for (auto& [name, t] : templates)
      if (t == &o) return "#" + name;
    return o.Path();
  };
  Json j = Json::object();
  j["name"] = object.name;
  if (object.tag != "Untagged") j["tag"] = object.tag.str();
  if (!object.activeSelf()) j["active"] = false;
  const Transform& t = object.transform();
  j["position"] = FieldCodec<Vec3>::Write(t.localPosition(), ctx);
  // Compared with a tolerance because rounding can leave a rotation slightly off the exact
  // identity.
  if (Angle(t.localRotation(), QuatIdentity()) > 1e-4f) j["rotation"] = FieldCodec<Quat>::Write(t.localRotation(), ctx);
  if (t.localScale() != Vec3(1.0f)) j["scale"] = FieldCodec<Vec3>::Write(t.localScale(), ctx);
  Json comps = Json::array();
  for (const auto& c : object.components()) {
    Json cj = Json::object();
    cj["type"] = c->type().name();
    if (!c->enabled()) cj["enabled"] = false;
    // Component fields are written even at their default values, inherited or not as AllFields
    // lists them.
    for (const FieldInfo* f : c->type().AllFields()) cj[f->name] = f->write(*c, ctx);
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  Json children = Json::array();
  for (const Transform* child : t.children()) children.push_back(WriteObject(child->gameObject(), templates));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

// Gives the bare list that a scene file holds under "objects", in the order of `roots`; the
// enclosing object is not added here.
Json SceneLoader::WriteObjects(const std::vector<SceneObject*>& roots,
                               const std::map<std::string, SceneObject*>& templates) {
  Json a = Json::array();
  for (SceneObject* r : roots) a.push_back(WriteObject(*r, templates));
  return a;
}

}  // namespace eng
