// What a player of the default game sees through the real camera, at phone and desktop screen sizes: the
// road ahead (every obstacle, recruit and pickup shows while still well ahead of the crowd), the enemies
// that attack, and the crowd itself from the start to the result page, on roads of several seeds (their
// bends differ: the road ahead and a crowd steered to the outside of a bend must stay on an upright phone).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "combat/EnemyDetection.h"
#include "combat/Enjured.h"
#include "defaultgame/GameSession.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "paths/PathFollower.h"
#include "paths/VertexPath.h"
#include "platform/scene/CameraProjection.h"
#include "platform/scene/Input.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"

using namespace eng;

namespace {

// The level label and the road bar cover the top of the screen: what is under them is not in view.
constexpr float kHudBand = 170.0f;
// 2 s of road at the crowd's speed.
constexpr float kMinAhead = 10.0f;
constexpr float kStrikeDistance = 0.6f;  // an enemy body and an agent touch
constexpr double kJoinSeconds = 1.0;

bool OnScreen(const Vec3& world) {
  Vec2 p;
  if (!CameraProjection::WorldToScreen(world, p)) return false;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return p.x >= 0.0f && p.x <= w && p.y >= 0.0f && p.y <= h - kHudBand;
}

struct Sighting {
  Ref<SceneObject> object;
  std::string what;
  float roadAt = 0.0f;       // distance along the road
  float firstAhead = -1.0f;  // how far ahead of the crowd it first showed; < 0 while not yet seen
  bool passed = false;
  std::string missed;  // where it was on the screen when it should have shown, if it did not
};

// Where `world` lands against the screen, for a failure message.
std::string ScreenPlace(const Vec3& world) {
  Vec2 p;
  if (!CameraProjection::WorldToScreen(world, p)) return "behind the eye";
  char text[64];
  std::snprintf(text, sizeof text, "at pixel (%.0f, %.0f)", p.x, p.y);
  return text;
};

// Watches one run frame by frame.
class View {
 public:
  void Watch(Runtime& rt) {
    GameManager* gm = GameManager::instance;
    Crawd* crowd = Crawd::instance;
    if (!gm || !crowd || !crowd->follower) return;
    const Path* road = crowd->follower->pathV.Get();
    const std::shared_ptr<VertexPath> path = road ? road->path() : nullptr;
    if (!path) return;
    if (path.get() != _path) {  // a new level
      Finish();
      _path = path.get();
      _index.clear();
      _strikes.clear();
      _joined.clear();
    }
    const float at = crowd->follower->distanceTravelled;
    auto track = [&](SceneObject& o, const char* what) {
      auto [it, added] = _index.try_emplace(&o, _all.size());
      if (added)
        _all.push_back(
            Sighting{o.ref(), what, path->GetClosestDistanceAlongPath(o.transform().position()), -1.0f, false, {}});
      Sighting& s = _all[it->second];
      if (s.passed || !s.object) return;
      const float ahead = s.roadAt - at;
      if (ahead < 0.0f) {
        s.passed = true;
        return;
      }
      const Vec3 top = o.transform().position() + Vec3(0.0f, 0.5f, 0.0f);
      if (s.firstAhead >= 0.0f) return;
      if (OnScreen(top))
        s.firstAhead = ahead;
      else if (s.missed.empty() && ahead < std::min(kMinAhead, s.roadAt - 0.5f))
        s.missed = ScreenPlace(top) + " at road " + std::to_string(at) + ", " +
                   std::to_string(Distance(o.transform().position(), path->GetPointAtDistance(s.roadAt))) +
                   " from the road's middle";
    };
    for (SceneObject* o : rt.FindGameObjectsWithTag("Obstacle")) track(*o, "obstacle");
    for (SceneObject* o : rt.FindGameObjectsWithTag("Weapon")) track(*o, "pickup");
    for (Enjured* e : rt.FindObjectsOfType<Enjured>())
      if (e->isenjured) track(e->gameObject(), "recruit");

    const bool playing = gm->isGameStart && !gm->isLost && !(gm->isWon && _wonShown);
    _wonShown = gm->isWon;
    const double now = Time::timeAsDouble();
    if (!playing) {
      _levelStart = now;
      return;
    }
    ++_playingFrames;
    for (const auto& a : crowd->allPlayers) {
      if (!a) continue;
      // A recruit takes a second to walk in from the roadside.
      if (now - _joined.try_emplace(a.Get(), now).first->second < kJoinSeconds) continue;
      const Vec3 head = a->transform().position() + Vec3(0.0f, 0.4f, 0.0f);
      if (!OnScreen(head)) {
        if (++_crowdOffFrames == 1)
          _firstCrowdOff = "an agent " + ScreenPlace(head) + " at road " + std::to_string(at) + ", " +
                           std::to_string(now - _levelStart) + " s into the level";
        break;
      }
    }
    // An enemy is judged as it reaches an agent, attacking or running into the crowd: a player must see it
    // then.
    for (EnemyDetection* enemy : rt.FindObjectsOfType<EnemyDetection>()) {
      if (!enemy->isCollided || _strikes.count(enemy)) continue;
      const Vec3 body = enemy->transform().position();
      for (const auto& a : crowd->allPlayers) {
        if (!a || Distance(body, a->transform().position()) > kStrikeDistance) continue;
        _strikes.insert(enemy);
        ++_attacks;
        if (!OnScreen(body + Vec3(0.0f, 0.8f, 0.0f))) ++_attacksOffScreen;
        break;
      }
    }
  }

  // Closes the level being watched: whatever was not passed yet does not count.
  void Finish() {
    for (Sighting& s : _all)
      if (!s.passed && s.firstAhead < 0.0f) s.object = {};
  }

  // Every object the crowd reached, with how far ahead it first showed (-1: never).
  std::vector<const Sighting*> Reached() const {
    std::vector<const Sighting*> out;
    for (const Sighting& s : _all)
      if (s.passed || s.firstAhead >= 0.0f) out.push_back(&s);
    return out;
  }

  int playingFrames() const { return _playingFrames; }
  int crowdOffFrames() const { return _crowdOffFrames; }
  const std::string& firstCrowdOff() const { return _firstCrowdOff; }
  int attacks() const { return _attacks; }
  int attacksOffScreen() const { return _attacksOffScreen; }

 private:
  const VertexPath* _path = nullptr;
  std::vector<Sighting> _all;
  std::unordered_map<const SceneObject*, size_t> _index;
  std::unordered_set<const EnemyDetection*> _strikes;
  std::unordered_map<const SceneObject*, double> _joined;  // when each agent was first seen in the crowd
  bool _wonShown = false;
  double _levelStart = 0.0;
  std::string _firstCrowdOff;
  int _playingFrames = 0, _crowdOffFrames = 0, _attacks = 0, _attacksOffScreen = 0;
};

TEST(DefaultGameView, TheRoadAheadTheAttackersAndTheCrowdAreInView) {
  struct Screen {
    int w, h;
  };
  int attacks = 0;
  for (const Screen screen : {Screen{540, 960}, Screen{1280, 720}}) {
    for (uint64_t seed : {2u, 7u, 9u, 12u, 15u}) {
      SCOPED_TRACE(std::to_string(screen.w) + " x " + std::to_string(screen.h) + ", seed " + std::to_string(seed));
      eng::Screen::SetSize(screen.w, screen.h);
      CameraProjection::Reset();
      View view;
      test::Session session(seed, true, 2);
      const std::vector<test::LevelResult> results = session.Play(2 * 130.0, [&](Runtime& rt) { view.Watch(rt); });
      view.Finish();
      ASSERT_EQ(results.size(), 2u);

      std::vector<float> ahead;
      int late = 0;
      std::string firstLate;
      for (const Sighting* s : view.Reached()) {
        // What lies within 2 s of the road's start must show from the start.
        const float needed = std::min(kMinAhead, s->roadAt - 0.5f);
        ahead.push_back(s->firstAhead);
        if (s->firstAhead < needed) {
          ++late;
          if (firstLate.empty())
            firstLate = s->what + " at " + std::to_string(s->roadAt) + " first showed " +
                        std::to_string(s->firstAhead) + " ahead; before that " + s->missed;
        }
      }
      ASSERT_GE(ahead.size(), 40u) << "two levels place many objects";
      std::sort(ahead.begin(), ahead.end());
      std::printf(
          "[ view ] %d x %d seed %d: %zu objects, first shown ahead: min %.1f, median %.1f; crowd off screen "
          "%d of %d frames; %d attacks, %d off screen\n",
          screen.w, screen.h, static_cast<int>(seed), ahead.size(), ahead.front(), ahead[ahead.size() / 2],
          view.crowdOffFrames(), view.playingFrames(), view.attacks(), view.attacksOffScreen());
      EXPECT_EQ(late, 0) << "of " << ahead.size() << "; first: " << firstLate;
      EXPECT_GE(ahead[ahead.size() / 2], 2.0f * kMinAhead) << "most of the road ahead shows well before 2 s";
      EXPECT_EQ(view.crowdOffFrames(), 0)
          << "of " << view.playingFrames() << " frames from start to result page; first: " << view.firstCrowdOff();
      attacks += view.attacks();
      EXPECT_EQ(view.attacksOffScreen(), 0) << "of " << view.attacks() << " attacks";
    }
  }
  EXPECT_GT(attacks, 0) << "some enemies reach the crowd";
  eng::Screen::SetSize(540, 960);
}

// The bar under the level label shows the road covered: empty on the first frame a level shows, whatever the
// last level reached, and never falling while the level runs.
TEST(DefaultGameView, TheRoadBarStartsEmptyOnEveryLevelAndOnlyRises) {
  eng::test::Session session(5, true, 3);
  const SceneObject* fill = nullptr;
  const Image* image = nullptr;
  bool shown = false;
  float last = 0.0f, highest = 0.0f;
  int levelsShown = 0, falls = 0;
  std::string firstFall;
  session.Play(1200.0, [&](Runtime& rt) {
    if (!fill) {
      fill = rt.Find("/Canvas/GamePlay/Progress/Fill");
      image = fill ? fill->GetComponent<Image>() : nullptr;
    }
    ASSERT_NE(image, nullptr) << "the game page has no road bar fill";
    if (!fill->activeInHierarchy()) {
      shown = false;
      return;
    }
    const float now = image->fillAmount();
    if (!shown) {
      ++levelsShown;
      EXPECT_LT(now, 0.02f) << "level " << levelsShown << " shows its bar at " << now << " on its first frame";
    } else if (now < last - 1e-4f && ++falls == 1) {
      firstFall = "level " + std::to_string(levelsShown) + ": " + std::to_string(last) + " -> " + std::to_string(now);
    }
    shown = true;
    last = now;
    highest = std::max(highest, now);
  });
  EXPECT_EQ(levelsShown, 3);
  EXPECT_EQ(falls, 0) << firstFall;
  EXPECT_GT(highest, 0.9f) << "a won level fills the bar";
}

}  // namespace

// The win page leaves the crowd that crossed the finish in view: for as long as the page shows (here the
// camera's whole swing around the crowd), every finisher, feet to head, is on the screen and under none of the
// page's panels, badges, labels and controls, on an upright phone, a narrow phone and a desktop window.
TEST(DefaultGameView, TheWinPageLeavesTheFinishingCrowdInView) {
  // The swing's start and one whole swing there and back (the scene's CameraMoves: 0.5 + 1.5 s, then 8 s).
  constexpr double kSwingSeconds = 10.0;
  struct Screen {
    int w, h;
  };
  for (const Screen screen : {Screen{540, 960}, Screen{1280, 720}, Screen{390, 844}}) {
    SCOPED_TRACE(std::to_string(screen.w) + " x " + std::to_string(screen.h));
    eng::Screen::SetSize(screen.w, screen.h);
    CameraProjection::Reset();
    test::Session session(2, true, 1);
    int winFrames = 0, looks = 0;
    float lowest = 1.0f, highest = 0.0f;  // of the finishers' points, as shares of the screen's height
    std::string firstCovered;
    const auto watch = [&](Runtime& rt) {
      const SceneObject* page = rt.Find("/Canvas/Win");
      if (!page || !page->activeInHierarchy() || !Crawd::instance) return;
      ++winFrames;
      // What the page draws: every image but its own tint, and every label.
      std::vector<std::pair<std::string, ScreenRect>> drawn;
      for (Image* image : rt.FindObjectsOfType<Image>())
        if (image->isActiveAndEnabled() && &image->gameObject() != page &&
            image->transform().IsChildOf(page->transform()))
          drawn.emplace_back(image->gameObject().Path(), UiLayout::RectOf(image->transform()));
      for (Text* label : rt.FindObjectsOfType<Text>())
        if (label->isActiveAndEnabled() && !label->text.empty() && label->transform().IsChildOf(page->transform()))
          drawn.emplace_back(label->gameObject().Path(), UiLayout::RectOf(label->transform()));
      for (const auto& row : Crawd::instance->finishLine)
        for (const auto& agent : row) {
          if (!agent || agent->isDestroyPending()) continue;
          for (const float up : {0.0f, 1.5f}) {
            const Vec3 point = agent->transform().position() + Vec3(0.0f, up, 0.0f);
            Vec2 p;
            ++looks;
            std::string fault;
            if (!CameraProjection::WorldToScreen(point, p) || p.x < 0.0f || p.x > screen.w || p.y < 0.0f ||
                p.y > screen.h) {
              fault = "off the screen " + ScreenPlace(point);
            } else {
              lowest = std::min(lowest, p.y / screen.h);
              highest = std::max(highest, p.y / screen.h);
              for (const auto& [path, r] : drawn)
                if (r.Contains(p)) fault = "under '" + path + "' " + ScreenPlace(point);
            }
            if (!fault.empty() && firstCovered.empty())
              firstCovered = agent->name + (up > 0.0f ? "'s head" : "'s feet") + " is " + fault;
          }
        }
    };
    const std::vector<test::LevelResult> results = session.Play(130.0, watch);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].won) << "the bot wins this seed's first level";
    session.RunOn(kSwingSeconds, watch);
    std::printf("[ view ] %d x %d win page: %d frames, finishers between %.2f and %.2f of the height\n", screen.w,
                screen.h, winFrames, lowest, highest);
    EXPECT_GE(winFrames, static_cast<int>(kSwingSeconds * 60.0) - 1);
    EXPECT_GT(looks, winFrames) << "the finishers are looked at";
    EXPECT_EQ(firstCovered, "");
  }
  eng::Screen::SetSize(540, 960);
}
