/*
 * Drives the game through level after level as a state machine wrapped around each frame.
 * BeforeFrame feeds input: a tap in progress first, then the wait for an ad, then the bot.
 * AfterFrame reads what the frame did to GameManager and UiManager and moves the phase from start
 * page to start press, play, result and result press, then round again. The two halves meet in the
 * tap fields: BeginTap and CloseShownAd set a position and a frame count, and later BeforeFrame
 * calls play them out. A failure or a reached level limit sets _finished, after which both halves
 * do nothing.
 */
#include "game/RunDirector.h"

#include <cstdio>

#include "game/Crawd.h"
#include "game/GameManager.h"
#include "game/UiManager.h"
#include "combat/AttackPlayer.h"
#include "combat/EnemyDetection.h"
#include "combat/EnemyFollower.h"
#include "combat/EnemyMovement.h"
#include "combat/EnemySpawner.h"
#include "level/RoadSeed.h"
#include "platform/adkit/AdKitSim.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GamePause.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/UiLayout.h"

namespace {
// The initialiser runs for its side effect: it hands the platform the factory that makes this
// director. The bool only gives it a place to run, and Begin mentions it so that it does not count
// as unused.
const bool registered = [] {
  eng::SetGameDirectorFactory([] { return std::make_unique<RunDirector>(); });
  return true;
}();

// Seconds a player takes to react to a page.
constexpr double kPageDelay = 0.6;
}  // namespace

void RunDirector::Begin(const eng::Options& options) {
  (void)registered;
  _options = options;
  _phase = Phase::WaitStartPage;
  _phaseSince = eng::Time::timeAsDouble();
  // Phase and clock are set before this, and a headless run whose code is refused here is finished
  // before its first frame.
  RoadSeed::EnterAtStart(options.road);
  RoadRefused();
}

// A road code from the command line or the page's address plays the first level's road. A code this game
// cannot play leaves a player's window or page a new road; it ends a headless run before anything is played.
bool RunDirector::RoadRefused() {
  // Begin asks once and AfterFrame asks again, so a refusal recorded after Begin still ends a
  // headless run. Exit code 2 sets it apart from the 3 that Fail gives.
  if (!_options.headless || RoadSeed::StartRefusal().empty()) return false;
  std::fprintf(stderr, "throng: %s\n", RoadSeed::Refusal(_options.road, RoadSeed::StartRefusal()).c_str());
  _finished = true;
  _exitCode = 2;
  return true;
}

// Only sets the flags and returns, so the caller must still leave its own step without moving to
// the next phase.
void RunDirector::Fail(const std::string& message) {
  eng::Log::Error(message);
  std::fprintf(stderr, "throng: %s\n", message.c_str());
  _finished = true;
  _exitCode = 3;
}

bool RunDirector::BeginTap(const char* operation) {
  UiManager* ui = UiManager::instance;
  if (!ui) return false;
  const int page = static_cast<int>(ui->pageType);
  // The page type serves as an index, so it is checked against both ends of the list, and the page
  // itself for being set.
  if (page < 0 || page >= static_cast<int>(ui->pages.size()) || !ui->pages[static_cast<size_t>(page)]) return false;
  for (eng::Button* b : ui->pages[static_cast<size_t>(page)]->GetComponentsInChildren<eng::Button>()) {
    // A button that cannot be pressed is passed over. The match is on the operation's name alone,
    // not on the object it is called on, and the first match wins.
    if (!b->interactable) continue;
    for (const eng::EventCall& call : b->onClick.calls) {
      if (call.op != operation) continue;
      const eng::ScreenRect r = eng::UiLayout::RectOf(b->transform());
      // The tap lands on the centre of the control: x 100 with width 40 gives 120. A count of 2
      // makes the next BeforeFrame press there and the one after it release.
      _tapX = r.x + r.w * 0.5f;
      _tapY = r.y + r.h * 0.5f;
      _tapFrames = 2;
      return true;
    }
  }
  return false;
}

// A stuck level: say what keeps it from ending, so a designer can see which enemy never dies.
void RunDirector::LogWhatIsLeft() const {
  const Crawd* crowd = Crawd::instance;
  int agents = 0;
  if (crowd)
    for (const auto& a : crowd->allPlayers) agents += a ? 1 : 0;
  const EnemySpawner* spawner = eng::Runtime::Get().FindObjectOfType<EnemySpawner>();
  const size_t enemies = spawner ? spawner->enemies.size() : 0;
  eng::Log::Error("stuck level: " + std::to_string(agents) + " agents, " + std::to_string(enemies) +
                  " enemies still listed");
  if (crowd) {
    const eng::Vec3 c = crowd->transform().position();
    char line[200];
    std::snprintf(line, sizeof line, "  crowd at (%.1f, %.1f, %.1f), road covered %.3f, %d rows", c.x, c.y, c.z,
                  crowd->follower ? crowd->follower->timer : -1.0f, static_cast<int>(crowd->bigList.size()));
    eng::Log::Error(line);
    for (const auto& a : crowd->allPlayers) {
      if (!a) continue;
      const eng::Vec3 q = a->transform().position();
      const eng::Vec3 f = a->transform().forward();
      std::snprintf(line, sizeof line, "  agent %s at (%.1f, %.1f, %.1f) facing (%.2f, %.2f, %.2f)",
                    a->name.c_str(), q.x, q.y, q.z, f.x, f.y, f.z);
      eng::Log::Error(line);
    }
  }
  if (!spawner) return;
  for (const auto& e : spawner->enemies) {
    if (!e) {
      eng::Log::Error("  a destroyed enemy is still listed");
      continue;
    }
    const eng::Vec3 p = e->position();
    const auto* follower = e->gameObject().GetComponent<EnemyFollower>();
    const auto* movement = e->gameObject().GetComponent<EnemyMovement>();
    const auto* attack = e->gameObject().GetComponentInChildren<AttackPlayer>(true);
    const auto* detection = e->gameObject().GetComponentInChildren<EnemyDetection>(true);
    const auto* capsule = detection ? detection->GetComponent<eng::CapsuleCollider>() : nullptr;
    const eng::Vec3 body = detection ? detection->transform().position() : p;
    // With no target the position printed is the origin, so read it together with the name, which
    // then says "none". In the same way -1 for the timer or canAttack stands for a component that
    // was not found.
    const eng::Vec3 target = attack && attack->_player ? attack->_player->position() : eng::Vec3(0.0f);
    char line[400];
    std::snprintf(line, sizeof line,
                  "  %s at (%.1f, %.1f, %.1f), body at (%.1f, %.1f, %.1f): follower %s timer %.3f, movement %s, "
                  "attack %s, target %s at (%.1f, %.1f, %.1f), detection collider %s, canAttack %d, down %d",
                  e->gameObject().name.c_str(), p.x, p.y, p.z, body.x, body.y, body.z,
                  follower && follower->enabled() ? "on" : "off", follower ? follower->timer : -1.0f,
                  movement && movement->enabled() ? "on" : "off", attack && attack->enabled() ? "on" : "off",
                  attack && attack->_player ? attack->_player->gameObject().name.c_str() : "none", target.x,
                  target.y, target.z, capsule ? (capsule->enabled() ? "on" : "off") : "missing",
                  movement ? movement->canAttack : -1, movement ? movement->_isntDead : -1);
    eng::Log::Error(line);
  }
}

// The flags alone decide, so a run that is paused or under an ad still counts as a run.
bool RunDirector::InRun() const {
  const GameManager* gm = GameManager::instance;
  return gm && gm->isGameStart && !gm->isWon && !gm->isLost;
}

bool RunDirector::CloseShownAd() {
  const eng::AdScreenState ad = eng::AdKitSim::Screen();
  // While the countdown runs the mark stays cleared, yet the result still says that an ad shows,
  // so BeforeFrame keeps the bot from steering for as long as the ad is up.
  if (!ad.showing || ad.secondsLeft > 0.0f) {
    _adClosableSince = -1.0;
    return ad.showing;
  }
  // The ad's clock runs while the game stands still under it.
  const double now = eng::Time::unscaledTimeAsDouble();
  if (_adClosableSince < 0.0) _adClosableSince = now;
  // An ad first seen closable at 12.0 s is tapped from the first frame at or after 12.6 s.
  // Clearing the mark gives an ad that is still there after the tap a fresh wait and another tap.
  if (now - _adClosableSince >= kPageDelay) {
    const eng::ScreenRect close = eng::AdKitSim::CloseControl();
    _tapX = close.x + close.w * 0.5f;
    _tapY = close.y + close.h * 0.5f;
    _tapFrames = 2;
    _adClosableSince = -1.0;
  }
  return true;
}

void RunDirector::BeforeFrame() {
  if (_finished) return;
  const bool interactive = !_options.headless;
  // A tap in progress: down for one frame, then up.
  if (_tapFrames > 0) {
    // Count 2 feeds the press and count 1 the release at the same point. This comes before the
    // pause and ad checks, so a press once begun gets its release even if the game pauses or an ad
    // appears in between.
    eng::Input::Feed(_tapFrames == 2, _tapX, _tapY);
    --_tapFrames;
    return;
  }
  // Paused: the bot's hand rests where it is, so the run goes on from the same input when it resumes.
  if (eng::GamePause::paused()) return;
  // A full-screen ad: like a player, wait for its countdown, then press its close control.
  if ((_options.headless || _options.autoplay) && CloseShownAd()) {
    // The pointer is fed as up, so steering held when the ad appeared is not held on under it.
    eng::Input::Feed(false, _tapX, _tapY);
    return;
  }
  // Without autoplay nobody steers: a headless run gets no new input while playing, and in a
  // window nothing is fed in any phase, since no tap is started there either.
  if (_phase == Phase::Playing && _options.autoplay) _bot.Steer();
  else if (!interactive && _phase != Phase::Playing) eng::Input::Feed(false, _tapX, _tapY);
}

void RunDirector::AfterFrame() {
  if (_finished || RoadRefused()) return;
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  // Phases are timed in game time, which stands still during a pause or under an ad, so neither
  // uses up the limits below.
  const double now = eng::Time::timeAsDouble();
  // In a window without autoplay the player presses the controls; the director only reports.
  const bool presses = _options.headless || _options.autoplay;
  switch (_phase) {
    case Phase::WaitStartPage:
      // The delay counts from the start of the phase, not from the moment the page appears: a page
      // that first shows after 3 s is pressed at once.
      if (UiManager::instance && UiManager::instance->pageType == PageType::Start && now - _phaseSince >= kPageDelay) {
        if (presses && !BeginTap("StartButton")) {
          Fail("the start page has no control that calls GameManager.StartButton");
          return;
        }
        _phase = Phase::PressingStart;
        _phaseSince = now;
      } else if (presses && now - _phaseSince > kMaxPageWaitSeconds) {
        Fail("the start page did not show within " + std::to_string(int(kMaxPageWaitSeconds)) +
             " s of the last level's end");
      }
      break;
    case Phase::PressingStart:
      if (gm->isGameStart) {
        // Level number and start time are kept from this moment, so the result line describes the
        // level that was played even if the active level has changed by then.
        _level = gm->ActiveLevel();
        _startedAt = now;
        if (Crawd::instance && Crawd::instance->follower)
          if (const Path* p = Crawd::instance->follower->pathV.Get(); p && p->path())
            eng::Log::Info("level " + std::to_string(_level) + " starts on a road of " +
                           std::to_string(static_cast<int>(p->path()->length)) + " m");
        _phase = Phase::Playing;
      } else if (presses && _tapFrames == 0 && now - _phaseSince > 2.0) {
        // Judged only once the tap has been played out and more than 2 s have passed since it was
        // set up. When the player does the pressing there is no limit.
        Fail("pressing the start control did not start the level");
      }
      break;
    case Phase::Playing: {
      if (gm->isWon || gm->isLost) {
        if (_options.autoplay) _bot.Release();
        int agents = 0;
        if (Crawd::instance)
          for (const auto& a : Crawd::instance->allPlayers) agents += a ? 1 : 0;
        char line[160];
        std::snprintf(line, sizeof line, "level %d: %s score=%d agents=%d seconds=%.1f", _level,
                      gm->isWon ? "won" : "lost", gm->ScoreAchived(), agents, now - _startedAt);
        _lastLine = line;
        std::printf("%s\n", line);
        // Flushed at once, so a program reading the output gets each result as it happens. Moving
        // on to Ended keeps it to one line per level.
        std::fflush(stdout);
        ++_levelsPlayed;
        _phase = Phase::Ended;
        _phaseSince = now;
      } else if (now - _startedAt > kMaxLevelSeconds) {
        LogWhatIsLeft();
        Fail("level " + std::to_string(_level) + " did not end within " + std::to_string(int(kMaxLevelSeconds)) +
             " s of game time");
      }
      break;
    }
    case Phase::Ended:
      // Checked before the result page is pressed: with a limit of 3 the run finishes on the third
      // result and no fourth level starts. A limit of 0 or less means no limit.
      if (_options.levels > 0 && _levelsPlayed >= _options.levels) {
        _finished = true;
        return;
      }
      if (now - _phaseSince >= kPageDelay) {
        const char* op = gm->isWon ? "NextLevel" : "Restart";
        if (presses && !BeginTap(op)) {
          Fail(std::string("the ") + (gm->isWon ? "win" : "lose") + " page has no control that calls GameManager." + op);
          return;
        }
        _phase = Phase::PressingResult;
        _phaseSince = now;
      }
      break;
    case Phase::PressingResult:
      // Both flags down means that another level has been set up, so the clock starts afresh for
      // its start page.
      if (!gm->isWon && !gm->isLost) {
        _phase = Phase::WaitStartPage;
        _phaseSince = now;
      } else if (presses && _tapFrames == 0 && now - _phaseSince > 2.0) {
        Fail("pressing the result page's control did not start another level");
      }
      break;
  }
}
