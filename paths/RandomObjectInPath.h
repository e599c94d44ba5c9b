#pragma once
// Fills its path with copies of object templates every time the path is built: scattered at random, set in
// evenly spaced series (one per entry) with a sideways pattern, and one mixed series that rotates through
// several templates by density. The objects are children of this component's object; each build destroys
// those of the previous one.
#include <optional>
#include <string>
#include <vector>

#include "paths/ModeSeriaExtra.h"
#include "paths/UsePath.h"
#include "platform/core/Math.h"

class RandomObjectInPath : public UsePath {
 public:
  struct RandomObjectBase {
    std::string name;                     // a label for the designer
    eng::Ref<eng::SceneObject> gameObject;  // the template
    float densite = 0.0f;                 // objects per 100 units of path length
    static void Reflect(eng::RecordBuilder<RandomObjectBase>& r);
  };
  struct RandomObject : RandomObjectBase {
    float padding = 0.0f;  // extra sideways spread
    float minY = 0.0f;
    float maxY = 0.0f;
    static void Reflect(eng::RecordBuilder<RandomObject>& r);
  };
  struct RandomObjectModeSeriaBase : RandomObjectBase {
    ModeSeriaExtra modeSeriaExtra = ModeSeriaExtra::statics;
    static void Reflect(eng::RecordBuilder<RandomObjectModeSeriaBase>& r);
  };
  struct RandomObjectModeSeria : RandomObjectModeSeriaBase {
    float paddingStart = 0.0f;  // path length left free at each end
    float paddingEnd = 0.0f;
    static void Reflect(eng::RecordBuilder<RandomObjectModeSeria>& r);
  };
  struct RandomObjectModeSeriaMix {
    std::vector<RandomObjectModeSeriaBase> randomObjectBases;
    float paddingStart = 0.0f;
    float paddingEnd = 0.0f;
    static void Reflect(eng::RecordBuilder<RandomObjectModeSeriaMix>& r);
  };

  eng::Vec3 offseP{0.0f};  // world offset added to every placed object
  std::vector<RandomObject> randomObjects;
  std::vector<RandomObjectModeSeria> randomObjectsSeria;
  RandomObjectModeSeriaMix randomObjectsSeriaMix;
  // Every object placed by the last build.
  std::vector<eng::Ref<eng::SceneObject>> allGameObjects;
  // Selection weights of the mixed series, kept from build to build so consecutive levels continue the
  // same rotation of templates.
  std::optional<std::vector<float>> tmpRandomModeSeriaDensites;

  void Start() override;
  // Repopulates the path.
  void OnPathCreated();
  void OnValidate(eng::Validation& v) override;

  static void Reflect(eng::TypeBuilder<RandomObjectInPath>& t);

 private:
  using Series = std::vector<eng::Ref<eng::SceneObject>>;
  // Object i of a series: active, on this component's path, at spacing * i + margin along it.
  void PlaceInSeries(eng::SceneObject& object, int index, float spacing, float startMargin, const VertexPath& path);
  void ApplyPattern(ModeSeriaExtra mode, const Series& series, float width);
  // A child copy of `templateObject`, or none (with an error line) when the template is missing.
  eng::SceneObject* Spawn(const eng::Ref<eng::SceneObject>& templateObject, const std::string& what);
  void ReportMissingTemplate(const std::string& what) const;
};

namespace eng {
template <>
struct EnumNames<ModeSeriaExtra> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"statics", 0},  {"random", 1},    {"randomX4", 2},  {"randomX6", 3},  {"noiseX2", 4}, {"noiseX4", 5},
            {"noiseX6", 6},  {"square", 7},    {"squareX2", 8},  {"squareX4", 9},  {"squareX6", 10},
            {"center", 11},  {"up", 12},       {"down", 13},     {"left", 14},     {"right", 15}};
  }
};
}  // namespace eng
