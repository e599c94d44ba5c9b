#pragma once
// Loads scenes and templates from JSON designer data. Loading is all or nothing: every problem (bad JSON,
// an unknown component type or field, a value of the wrong type, a reference that leads nowhere, a
// validation error) is reported with file, object path and field, and nothing of the load stays behind.
//
// Scene file:
//   { "scene": "Game",
//     "templates": { "Agent": "templates/agent.json" },      // paths relative to this file
//     "objects": [ <object>, ... ] }
// Template file: one <object>, optionally with its own "templates" map.
// <object>:
//   { "name": "Crowd", "tag": "Crowd", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],      // local, Euler degrees
//     "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "position": [0, 0],
//               "size": [100, 40] },                                           // UI elements only
//     "components": [ { "type": "Crawd", "enabled": true, "speed": 5, "_agent": "#Agent" } ],
//     "children": [ <object>, ... ] }
// References: "/Root/Child" (absolute in the scene), "Child/Grandchild", "../Sibling" or "." (relative to
// the object holding the component), "#Template" (a template root).
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Ref.h"

namespace eng {

using Json = nlohmann::json;
class Scene;
class SceneObject;

struct LoadResult {
  bool ok = false;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::vector<SceneObject*> roots;                  // the objects built (scene roots, or the template root)
  std::map<std::string, SceneObject*> templates;    // every template the load knows, by name
  std::string Message() const;                      // the errors, one per line
};

class SceneLoader {
 public:
  // Builds the scene file's objects into `target` (the active scene when null) and wakes them.
  static LoadResult LoadSceneFile(const std::string& path, Scene* target = nullptr);
  static LoadResult LoadSceneJson(const Json& data, const std::string& fileLabel, const std::string& baseFolder,
                                  Scene* target = nullptr);
  // Builds a dormant template; the root is result.roots[0]. A file already loaded in this run is reused.
  static LoadResult LoadTemplateFile(const std::string& path);
  // Objects from data without waking them (editor tools): the caller owns what it gets.
  static LoadResult LoadSceneFileDormant(const std::string& path);

  // Writes the given roots back as scene JSON (tools that generate data).
  static Json WriteObjects(const std::vector<SceneObject*>& roots,
                           const std::map<std::string, SceneObject*>& templates);
  static Json WriteObject(const SceneObject& object, const std::map<std::string, SceneObject*>& templates);
};

}  // namespace eng
