#pragma once
// The challenge that rises with the level number: a designer table of bands, each from a level on, with the
// enemy stream (first wave and interval), the obstacle and recruit densities and the route length. At scene
// start and on every game reset, before the road is built, it hands the band of the level about to be
// played to the components that use those values; they never read the level number themselves.
// Recruits are placed one per obstacle; a band with fewer recruits keeps the first ones of each stretch once
// the track is filled, and removes the others before anything is drawn.
#include <string>
#include <vector>

#include "platform/data/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class EnemySpawner;
class NodesPath;
class Spawner;

class ChallengeBands : public eng::Component {
 public:
  struct Band {
    int fromLevel = 1;
    int waveSize = 2;                // enemies of the first wave
    float enemyInterval = 3.0f;      // seconds between the later single enemies
    float obstacleDensity = 0.045f;  // obstacles per world unit of stretch
    float recruitDensity = 0.045f;   // recruits per world unit of stretch, at most one per obstacle
    int routeNodes = 9;              // the longest route, in nodes
    static void Reflect(eng::RecordBuilder<Band>& r);
  };

  static ChallengeBands* instance;
  // Codes carry their band in one symbol of a short code, so a table holds at most this many.
  static constexpr int kMaxBands = 31;

  std::vector<Band> bands;  // fromLevel rising, the first from level 1
  eng::Ref<EnemySpawner> enemySpawner;
  eng::Ref<Spawner> spawner;
  eng::Ref<NodesPath> nodesPath;

  // Index of the band that holds `level` (0 when the table is empty).
  int BandIndexForLevel(int level) const;
  // The next reset plays this band whatever the level (a shared road replayed); once only.
  void PlayBand(int index);
  // The band of the level being played (-1 before the first start-up or with an empty table).
  int currentBand() const { return _current; }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<ChallengeBands>& t);

 private:
  void StartUp();
  void Apply(const Band& band);
  // Removes the recruits each stretch has beyond the band's density.
  void ThinRecruits();

  int _current = -1;
  int _override = -1;
  bool _thinPending = false;
};
