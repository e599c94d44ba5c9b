// How the default game's levels begin and how they are lost: the guns find enemies within seconds of the
// start, an enemy that reaches the crowd takes one agent with it (rarely a few, never a whole crowd), and
// every level starts where its own road starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "combat/EnemyDetection.h"
#include "defaultgame/GameSession.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "game/PageType.h"
#include "game/UiManager.h"
#include "paths/PathFollower.h"
#include "paths/VertexPath.h"

using namespace eng;

namespace {

// Watches the start of every level and every agent's death.
class Starts {
 public:
  Starts() {
    _sub = Crawd::OnAgentDied.Subscribe([this](Vec3 where) { Died(where); });
  }
  ~Starts() { Crawd::OnAgentDied.Unsubscribe(_sub); }

  void Watch(Runtime& rt) {
    GameManager* gm = GameManager::instance;
    Crawd* crowd = Crawd::instance;
    if (!gm || !crowd || !crowd->follower || !UiManager::instance) return;
    const PathFollower& holder = *crowd->follower;
    const Path* road = holder.pathV.Get();
    const std::shared_ptr<VertexPath> path = road ? road->path() : nullptr;
    const double now = Time::timeAsDouble();
    if (!gm->isGameStart) {
      _startedAt = -1.0;
      if (UiManager::instance->pageType == PageType::Start && path) {
        ++startPageFrames;
        const float off = Distance(holder.transform().position(), path->GetPointAtDistance(0.0f));
        worstStartOffset = std::max(worstStartOffset, off);
      }
      return;
    }
    const std::vector<SceneObject*> bullets = rt.FindGameObjectsWithTag("Bullet");
    if (_startedAt < 0.0) {
      _startedAt = now;
      _shotSeen = false;
      ++levels;
      _oldBullets.clear();  // the last level's, still flying
      for (SceneObject* b : bullets) _oldBullets.insert(b);
    }
    const double since = now - _startedAt;
    if (!_shotSeen &&
        std::any_of(bullets.begin(), bullets.end(), [&](SceneObject* b) { return !_oldBullets.count(b); })) {
      _shotSeen = true;
      firstShot.push_back(since);
    }
    if (since < 2.0)
      _early = true;
    else
      _early = false;
    _enemies.clear();
    for (EnemyDetection* e : rt.FindObjectsOfType<EnemyDetection>())
      if (e->isCollided) _enemies.push_back(e);
  }

  std::vector<double> firstShot;  // seconds from the start press to the first bullet, per level
  int levels = 0;
  int startPageFrames = 0;
  float worstStartOffset = 0.0f;  // farthest the crowd stood from its road's start on a start page
  int lostEarly = 0;              // agents lost in the first 2 s of a level
  int mostByOneEnemy = 0;
  int byEnemies = 0, deaths = 0;
  double oneForOne() const {
    int one = 0;
    for (const auto& [enemy, kills] : _kills) one += kills == 1 ? 1 : 0;
    return _kills.empty() ? 1.0 : static_cast<double>(one) / static_cast<double>(_kills.size());
  }

 private:
  // An agent that dies touching a live enemy's body is that enemy's doing.
  void Died(const Vec3& where) {
    ++deaths;
    if (_early) ++lostEarly;
    for (EnemyDetection* e : _enemies) {
      if (Distance(e->transform().position(), where) > 0.8f) continue;
      ++byEnemies;
      mostByOneEnemy = std::max(mostByOneEnemy, ++_kills[e->gameObject().creationSerial()]);
      break;
    }
  }

  int _sub = 0;
  double _startedAt = -1.0;
  bool _shotSeen = false;
  bool _early = false;
  std::vector<EnemyDetection*> _enemies;  // live as of the last frame watched
  std::map<uint64_t, int> _kills;         // agents taken, by enemy
  std::set<const SceneObject*> _oldBullets;
};

TEST(DefaultGameAction, LevelsStartOnTheirRoadTheGunsFindEnemiesAtOnceAndAnEnemyCostsOneAgent) {
  Starts starts;
  for (uint64_t seed = 21; seed <= 26; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    test::Session session(seed, true, 3);
    ASSERT_EQ(session.Play(3 * 130.0, [&](Runtime& rt) { starts.Watch(rt); }).size(), 3u);
  }
  ASSERT_EQ(starts.levels, 18);
  std::vector<double> shots = starts.firstShot;
  ASSERT_EQ(shots.size(), 18u) << "every level has a fight";
  std::sort(shots.begin(), shots.end());
  std::printf(
      "[ action ] first shot after start: median %.2f s, last %.2f s; %d of %d deaths by enemies, at most %d "
      "by one enemy (%.0f %% took one); %d lost in the first 2 s; crowd at most %.3f from its road's start on %d "
      "start-page "
      "frames\n",
      shots[shots.size() / 2], shots.back(), starts.byEnemies, starts.deaths, starts.mostByOneEnemy,
      100.0 * starts.oneForOne(), starts.lostEarly, starts.worstStartOffset, starts.startPageFrames);
  EXPECT_LE(shots.back(), 3.0) << "the first enemies are in the guns' range within 3 s of every start";
  EXPECT_EQ(starts.lostEarly, 0) << "agents lost in the first 2 s of a level";
  EXPECT_LT(starts.worstStartOffset, 0.01f) << "the crowd waits at its own road's start";
  EXPECT_GT(starts.byEnemies, 0);
  // An attacker takes the agent it goes for and dies; only one still in its first 3 s (it may not attack
  // yet) that comes onto the road right at the crowd can run through a few.
  EXPECT_GE(starts.oneForOne(), 0.5) << "of the enemies that took agents, the share that took exactly one";
  EXPECT_LE(starts.mostByOneEnemy, 3) << "no enemy runs through the crowd";
}

}  // namespace
