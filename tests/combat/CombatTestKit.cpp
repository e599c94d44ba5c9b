/*
 * Gives each combat test a known start by resetting what outlives a single test: the spawn log,
 * the static follower distance and the random seed. Templates are loaded from fixtures or built
 * dormant with a marker. When a marked copy wakes, it appends the game time to the shared log
 * under its label, so tests read counts and spawn times there.
 */
#include "combat/CombatTestKit.h"

#include "combat/EnemyFollower.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace combat_test {

static eng::Registration<SpawnMarker> registration("TestSpawnMarker");

std::map<std::string, std::vector<float>>& SpawnMarker::Log() {
  static std::map<std::string, std::vector<float>> log;
  return log;
}

void SpawnMarker::Awake() { Log()[label].push_back(eng::Time::time()); }

CombatTest::CombatTest() {
  SpawnMarker::Log().clear();
  EnemyFollower::maxEmenyDistance = 0.0f;
  eng::Random::InitState(1234);
  gm = &rt.CreateObject("GameManager").AddComponent<GameManager>();
}

CombatTest::~CombatTest() { EnemyFollower::maxEmenyDistance = 0.0f; }

eng::SceneObject& CombatTest::Template(const std::string& file) {
  eng::LoadResult r = eng::SceneLoader::LoadTemplateFile(eng::test::SourcePath("tests/fixtures/combat/" + file));
  EXPECT_TRUE(r.ok) << r.Message();
  if (!r.ok || r.roots.empty()) {
    ADD_FAILURE() << "template " << file << " did not load";
    return rt.CreateDormantObject("missing-" + file);
  }
  return *r.roots[0];
}

eng::SceneObject& CombatTest::MarkedTemplate(const std::string& name, const std::string& label) {
  eng::SceneObject& t = rt.CreateDormantObject(name);
  t.AddComponent<SpawnMarker>().label = label;
  return t;
}

std::vector<eng::SceneObject*> CombatTest::LiveNamed(const std::string& name) const {
  std::vector<eng::SceneObject*> out;
  for (eng::Component* c : rt.FindObjectsOfType<eng::Component>(true))
    if (c->gameObject().name == name && !c->gameObject().isDestroyed() && !c->gameObject().isDormant()) {
      // An object turns up once per component; comparing with the last entry drops repeats that
      // arrive in a row.
      if (out.empty() || out.back() != &c->gameObject()) out.push_back(&c->gameObject());
    }
  return out;
}

}  // namespace combat_test
