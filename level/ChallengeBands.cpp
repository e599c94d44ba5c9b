/*
 * Picks one band of the table and writes its values into the enemy spawner, the track spawner and
 * the route path. StartUp does this once at scene start and again on every game reset: it chooses
 * the index, stores it in _current and passes the band to Apply. Apply also decides whether
 * recruits must be thinned; the flag it leaves is consumed by the next LateUpdate, which trims
 * what the track spawner has placed by then. The values must therefore arrive before the track is
 * built, and the thinning must come after.
 */
#include "level/ChallengeBands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/EnemySpawner.h"
#include "game/GameManager.h"
#include "level/NodesPath.h"
#include "level/Spawner.h"
#include "platform/core/Log.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Validation.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

ChallengeBands* ChallengeBands::instance = nullptr;

namespace {
eng::Registration<ChallengeBands> registration("ChallengeBands");

// Both ends of the range are allowed. A NaN fails both comparisons, so it falls through and is
// reported like any value outside the range.
template <class V>
void CheckRange(eng::Validation& v, const std::string& where, const char* field, V value, double lo, double hi) {
  if (value >= lo && value <= hi) return;
  char text[160];
  std::snprintf(text, sizeof text, "%s.%s is %g, it must lie in %g .. %g", where.c_str(), field,
                static_cast<double>(value), lo, hi);
  v.Error(text);
}
}  // namespace

void ChallengeBands::Band::Reflect(eng::RecordBuilder<Band>& r) {
  r.Field("fromLevel", &Band::fromLevel)
      .Field("waveSize", &Band::waveSize)
      .Field("enemyInterval", &Band::enemyInterval)
      .Field("obstacleDensity", &Band::obstacleDensity)
      .Field("recruitDensity", &Band::recruitDensity)
      .Field("routeNodes", &Band::routeNodes);
}

void ChallengeBands::Reflect(eng::TypeBuilder<ChallengeBands>& t) {
  t.Field("bands", &ChallengeBands::bands)
      .Field("enemySpawner", &ChallengeBands::enemySpawner)
      .Field("spawner", &ChallengeBands::spawner)
      .Field("nodesPath", &ChallengeBands::nodesPath);
}

void ChallengeBands::OnValidate(eng::Validation& v) {
  if (bands.empty()) v.Error("bands is empty: the table needs at least the band from level 1");
  if (static_cast<int>(bands.size()) > kMaxBands)
    v.Error("bands has " + std::to_string(bands.size()) + " bands, at most " + std::to_string(kMaxBands) +
            " fit in a road code");
  for (size_t i = 0; i < bands.size(); ++i) {
    const Band& b = bands[i];
    const std::string where = "bands[" + std::to_string(i) + "]";
    if (i == 0 && b.fromLevel != 1)
      v.Error(where + ".fromLevel is " + std::to_string(b.fromLevel) + ": the first band must start at level 1");
    // The starts must rise strictly, because BandIndexForLevel takes the last band that matches
    // and does no sorting of its own.
    if (i > 0 && b.fromLevel <= bands[i - 1].fromLevel)
      v.Error(where + ".fromLevel is " + std::to_string(b.fromLevel) + ", not above the band before it (" +
              std::to_string(bands[i - 1].fromLevel) + ")");
    // The same ranges as the fields these values are handed to.
    CheckRange(v, where, "waveSize", b.waveSize, 0, 1000);
    CheckRange(v, where, "enemyInterval", b.enemyInterval, 0.05, 3600);
    CheckRange(v, where, "obstacleDensity", b.obstacleDensity, 0, 10);
    CheckRange(v, where, "recruitDensity", b.recruitDensity, 0, 10);
    CheckRange(v, where, "routeNodes", b.routeNodes, 2, 10000);
    if (b.recruitDensity > b.obstacleDensity)
      v.Error(where + ".recruitDensity is above its obstacleDensity: the track places one recruit per obstacle");
  }
  // An unset target is only a warning: Apply tests each reference separately and still hands the
  // band's values to the others.
  if (!enemySpawner) v.Warning("enemySpawner is not set; the bands leave the enemy stream as it is");
  if (!spawner) v.Warning("spawner is not set; the bands leave the track's densities as they are");
  if (!nodesPath) v.Warning("nodesPath is not set; the bands leave the route length as it is");
}

// Scans the whole table and keeps the last band whose start is not above the level. With starts 1,
// 5 and 10, level 7 passes the first two and gives index 1. A level below every start also gives
// 0.
int ChallengeBands::BandIndexForLevel(int level) const {
  int index = 0;
  for (size_t i = 0; i < bands.size(); ++i)
    if (level >= bands[i].fromLevel) index = static_cast<int>(i);
  return index;
}

// The index is stored unchecked; StartUp tests it against the table when it uses it.
void ChallengeBands::PlayBand(int index) { _override = index; }

void ChallengeBands::Awake() {
  instance = this;
  GameManager::OnGameReset.Subscribe(GetLifetime(), [this] { StartUp(); });
}

void ChallengeBands::Start() { StartUp(); }

// A second component that woke later owns the pointer, so only the current owner may clear it.
void ChallengeBands::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ChallengeBands::StartUp() {
  // Cleared before the empty-table exit, so a thinning left over from an earlier start-up cannot
  // run against a table that has since been emptied.
  _thinPending = false;
  if (bands.empty()) return;
  const int level = GameManager::instance ? GameManager::instance->ActiveLevel() : 1;
  int index = BandIndexForLevel(level);
  // A request outside the table is ignored and the level decides: with three bands, 0 to 2 are
  // accepted and 3 is not. It is used up either way.
  if (_override >= 0 && _override < static_cast<int>(bands.size())) index = _override;
  _override = -1;
  // Set before Apply, whose log line reads it; ThinRecruits later finds its band through it.
  _current = index;
  Apply(bands[static_cast<size_t>(index)]);
}

void ChallengeBands::Apply(const Band& band) {
  if (enemySpawner) {
    enemySpawner->enemiesToInstaniate = band.waveSize;
    enemySpawner->timeToSpownEnemy = band.enemyInterval;
  }
  if (spawner) spawner->densityObsticalesAmount = band.obstacleDensity;
  if (nodesPath) nodesPath->nodesLoop = band.routeNodes;
  // Recruits come one per obstacle, so there are extra ones only when the recruit density is the
  // lower of the two.
  _thinPending = spawner && band.recruitDensity < band.obstacleDensity;
  char line[200];
  std::snprintf(line, sizeof line,
                "challenge band %d (from level %d): wave %d, an enemy every %.2f s, obstacles %.3f and recruits "
                "%.3f a unit, routes of up to %d nodes",
                _current + 1, band.fromLevel, band.waveSize, static_cast<double>(band.enemyInterval),
                static_cast<double>(band.obstacleDensity), static_cast<double>(band.recruitDensity), band.routeNodes);
  eng::Log::Info(line);
}

// The reset that handed out the band also built the track (the route generator runs after this component);
// this runs in the same frame, before it is drawn.
void ChallengeBands::LateUpdate() {
  if (!_thinPending) return;
  _thinPending = false;
  ThinRecruits();
}

void ChallengeBands::ThinRecruits() {
  if (!spawner || !spawner->_nodesPath || _current < 0) return;
  const Band& band = bands[static_cast<size_t>(_current)];
  const auto& route = spawner->_nodesPath->_randomNodes;
  const auto& recruits = spawner->_enjuredPlayers;
  // The filled stretches, in the track's order: from the second route node to the one before the last.
  std::vector<float> lengths;
  // Writing i + 2 on the left avoids unsigned wrap-around on short routes. Six nodes give the
  // stretches 1-2, 2-3 and 3-4; fewer than four nodes give none.
  for (size_t i = 1; i + 2 < route.size(); ++i)
    if (route[i] && route[i + 1]) lengths.push_back(eng::Magnitude(route[i + 1]->position() - route[i]->position()));
  // The recruit list is flat, with each stretch owning the next `placed` entries, so this position
  // runs on across stretches and is never reset.
  size_t at = 0;
  eng::Runtime& rt = eng::Runtime::Get();
  const size_t stretches = std::min(lengths.size(), spawner->recruitsPerStretch.size());
  for (size_t s = 0; s < stretches; ++s) {
    const int placed = spawner->recruitsPerStretch[s];
    // Rounded up: a stretch of 40 units at density 0.03 wants 1.2, so 2 recruits stay, and if 3
    // were placed the third goes. Density 0 keeps none.
    const float wanted = std::ceil(lengths[s] * band.recruitDensity);
    // The cap comes before the cast because converting a float too large for int is undefined.
    const int keep = wanted >= 1.0f ? std::min(placed, static_cast<int>(std::min(wanted, 1e6f))) : 0;
    for (int k = 0; k < placed && at < recruits.size(); ++k, ++at) {
      if (k < keep) continue;
      // An entry whose object is already gone still counts towards its stretch, which keeps the
      // later entries lined up.
      if (eng::SceneObject* r = recruits[at].Get()) {
        r->SetActive(false);
        rt.Destroy(*r);
      }
    }
  }
}
