#include "game/RunDirector.h"

#include <cstdio>

#include "game/Crawd.h"
#include "game/GameManager.h"
#include "game/UiManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/UiLayout.h"

namespace {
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
}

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
  if (page < 0 || page >= static_cast<int>(ui->pages.size()) || !ui->pages[static_cast<size_t>(page)]) return false;
  for (eng::Button* b : ui->pages[static_cast<size_t>(page)]->GetComponentsInChildren<eng::Button>()) {
    if (!b->interactable) continue;
    for (const eng::EventCall& call : b->onClick.calls) {
      if (call.op != operation) continue;
      const eng::ScreenRect r = eng::UiLayout::RectOf(b->transform());
      _tapX = r.x + r.w * 0.5f;
      _tapY = r.y + r.h * 0.5f;
      _tapFrames = 2;
      return true;
    }
  }
  return false;
}

void RunDirector::BeforeFrame() {
  if (_finished) return;
  const bool interactive = !_options.headless;
  // A tap in progress: down for one frame, then up.
  if (_tapFrames > 0) {
    eng::Input::Feed(_tapFrames == 2, _tapX, _tapY);
    --_tapFrames;
    return;
  }
  if (_phase == Phase::Playing && _options.autoplay) _bot.Steer();
  else if (!interactive && _phase != Phase::Playing) eng::Input::Feed(false, _tapX, _tapY);
}

void RunDirector::AfterFrame() {
  if (_finished) return;
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  const double now = eng::Time::timeAsDouble();
  // In a window without autoplay the player presses the controls; the director only reports.
  const bool presses = _options.headless || _options.autoplay;
  switch (_phase) {
    case Phase::WaitStartPage:
      if (UiManager::instance && UiManager::instance->pageType == PageType::Start && now - _phaseSince >= kPageDelay) {
        if (presses && !BeginTap("StartButton")) {
          Fail("the start page has no control that calls GameManager.StartButton");
          return;
        }
        _phase = Phase::PressingStart;
        _phaseSince = now;
      }
      break;
    case Phase::PressingStart:
      if (gm->isGameStart) {
        _level = gm->ActiveLevel();
        _startedAt = now;
        _phase = Phase::Playing;
      } else if (presses && _tapFrames == 0 && now - _phaseSince > 2.0) {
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
        std::fflush(stdout);
        ++_levelsPlayed;
        _phase = Phase::Ended;
        _phaseSince = now;
      } else if (now - _startedAt > kMaxLevelSeconds) {
        Fail("level " + std::to_string(_level) + " did not end within " + std::to_string(int(kMaxLevelSeconds)) +
             " s of game time");
      }
      break;
    }
    case Phase::Ended:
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
      if (!gm->isWon && !gm->isLost) {
        _phase = Phase::WaitStartPage;
        _phaseSince = now;
      } else if (presses && _tapFrames == 0 && now - _phaseSince > 2.0) {
        Fail("pressing the result page's control did not start another level");
      }
      break;
  }
}
