#pragma once
// Shared pieces of the combat tests: a runtime with a game manager, templates loaded from the fixtures, and a
// marker component that records when copies of a template come to life.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

namespace combat_test {

// Put on a template: every copy that wakes records the game time under its label.
class SpawnMarker : public eng::Component {
 public:
  std::string label;
  void Awake() override;
  static std::map<std::string, std::vector<float>>& Log();
  static int Count(const std::string& label) { return static_cast<int>(Log()[label].size()); }
  static void Reflect(eng::TypeBuilder<SpawnMarker>& t) { t.Field("label", &SpawnMarker::label); }
};

class CombatTest : public ::testing::Test {
 protected:
  CombatTest();
  ~CombatTest() override;

  // A template from tests/fixtures/combat; fails the test when it does not load.
  eng::SceneObject& Template(const std::string& file);
  // A dormant object (a template built in code) with a marker.
  eng::SceneObject& MarkedTemplate(const std::string& name, const std::string& label);
  // Every live object of the scene with this name.
  std::vector<eng::SceneObject*> LiveNamed(const std::string& name) const;

  eng::Runtime rt;
  eng::test::FrameDriver frames{rt};
  GameManager* gm = nullptr;
};

}  // namespace combat_test
