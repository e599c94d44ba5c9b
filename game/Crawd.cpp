#include "game/Crawd.h"

#include <algorithm>
#include <string>

#include "combat/EnemySpawner.h"
#include "combat/PickUpWepon.h"
#include "game/Agents.h"
#include "game/GameManager.h"
#include "game/PageType.h"
#include "game/UiManager.h"
#include "paths/PathFollower.h"
#include "platform/anim/TweenSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/Validation.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/ui/UiLayout.h"

Crawd* Crawd::instance = nullptr;
eng::Event<eng::Vec3> Crawd::OnAgentDied;

static eng::Registration<Crawd> registration("Crawd");

namespace {
constexpr int kColumns = 3;
constexpr int kMaxStartRows = 3;
constexpr int kFinishRowLength = 5;
constexpr float kRecruitMoveSeconds = 1.0f;
constexpr float kRegroupSeconds = 2.0f;
constexpr float kFinishMoveSeconds = 2.0f;
constexpr float kPickupLockSeconds = 2.0f;
constexpr float kLeftBound = -7.0f;
constexpr float kRightBound = 6.0f;
}  // namespace

void Crawd::Reflect(eng::TypeBuilder<Crawd>& t) {
  t.Field("follower", &Crawd::follower)
      .Field("pickUpacesse", &Crawd::pickUpacesse)
      .Field("numberOfplayers", &Crawd::numberOfplayers)
      .Range(0, 10000)
      .Field("currantNumberOfplayers", &Crawd::currantNumberOfplayers)
      .Range(0, 10000)
      .Field("speed", &Crawd::speed)
      .Field("currantGun", &Crawd::currantGun)
      .Field("noise", &Crawd::noise)
      .Field("isfinish", &Crawd::isfinish)
      .Field("dragSensitivity", &Crawd::dragSensitivity)
      .Field("pressTakers", &Crawd::pressTakers)
      .Field("_agent", &Crawd::_agent)
      .Requires<Agents>()
      .Field("_distanceBetwenPlayers", &Crawd::_distanceBetwenPlayers)
      .Field("_distanceBetwenPlayersFinishLine", &Crawd::_distanceBetwenPlayersFinishLine);
}

void Crawd::OnValidate(eng::Validation& v) {
  if (!_agent) v.Error("_agent (the agent template) is not set");
  if (!follower) v.Error("follower (the crowd's road follower) is not set");
  if (noise < 0.0f || noise > 2.5f)
    v.Warning("noise " + std::to_string(noise) + " is outside the slider range 0 to 2.5");
  if (!(dragSensitivity > 0.0f))
    v.Warning("dragSensitivity " + std::to_string(dragSensitivity) + " is not positive: the crowd cannot be steered");
  if (_distanceBetwenPlayers <= 0.0f) v.Warning("_distanceBetwenPlayers is not positive: agents will overlap");
}

void Crawd::Awake() {
  instance = this;
  _startLocalPosition = transform().localPosition();
  GameManager::OnGameReset.Subscribe(GetLifetime(), [this] { ResetCrowd(); });
  const auto readSteering = [this] {
    _steerScale = static_cast<float>(eng::PlayerSettings::SteerSensitivity()) / 100.0f;
  };
  readSteering();
  eng::PlayerSettings::playerSettingsChanged.Subscribe(GetLifetime(), readSteering);
}

void Crawd::Start() { ResetCrowd(); }

void Crawd::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Crawd::ResetCrowd() {
  currantGun = 0;
  _curantFinishLinePlayers = 0;
  _NumberFinishLinePlayers = 0;
  speed = 8.0f;
  numberOfplayers = 5;
  currantNumberOfplayers = 0;
  isfinish = true;
  // A level starts with the crowd where the scene stands it, not at the road's edge the last one ended at.
  transform().SetLocalPosition(_startLocalPosition);
  // Finish-line agents are still in the grid; the spawn below destroys them.
  finishLine.clear();
  SpownStartAgnets();
}

eng::Vec3 Crawd::Jitter() const {
  const float half = _distanceBetwenPlayers / 2.0f;
  const float x = eng::Random::Range(0.0f, half) * noise;
  const float z = eng::Random::Range(0.0f, half) * noise;
  return eng::Vec3(x, 0.0f, z);
}

// --- Grid ------------------------------------------------------------------------------------------------

void Crawd::SpownStartAgnets() {
  for (Row& row : bigList) {
    for (Slot& slot : row)
      if (slot) eng::Destroy(*slot);
    row.clear();
  }
  bigList.clear();
  allPlayers.clear();
  if (!_agent) {
    eng::Log::Error("Crawd on '" + gameObject().Path() + "': no agent template (_agent), so no crowd is spawned");
    return;
  }
  const float d = _distanceBetwenPlayers;
  for (int i = 0; i < kMaxStartRows && currantNumberOfplayers < numberOfplayers; ++i) {
    bigList.emplace_back();
    for (int j = 0; j < kColumns && currantNumberOfplayers < numberOfplayers; ++j) {
      eng::SceneObject& agent = eng::Instantiate(*_agent, &transform());
      agent.transform().SetLocalPosition(eng::Vec3(d * j, 0.0f, -d * i) + Jitter());
      ++currantNumberOfplayers;
      bigList[i].push_back(agent.ref());
      allPlayers.push_back(agent.ref());
    }
  }
}

void Crawd::AddAgent(eng::SceneObject& agent) {
  ++numberOfplayers;
  allPlayers.push_back(agent.ref());
  // An emptied grid has no last row: the recruit opens row 0 as it would open a row behind a full one.
  if (currantNumberOfplayers < numberOfplayers && (bigList.empty() || bigList.back().size() > 2)) {
    bigList.emplace_back();
    eng::Log::Info("entred");
  }
  const int c = static_cast<int>(bigList.back().size());
  // One placement per recruit: the slot counters never let more than one through.
  if (c < kColumns && currantNumberOfplayers < numberOfplayers) {
    const float d = _distanceBetwenPlayers;
    agent.transform().SetParent(&transform(), true);
    const int n = static_cast<int>(bigList.size());
    const eng::Vec3 jitter = Jitter();
    eng::DOLocalMove(agent.transform(), eng::Vec3(d * c + jitter.x, 0.0f, d * (1 - n) + jitter.z), kRecruitMoveSeconds);
    agent.transform().SetRotation(transform().rotation());
    ++currantNumberOfplayers;
    bigList.back().push_back(agent.ref());
  }
}

void Crawd::RemoveAgent(eng::SceneObject& g) {
  bool died = false;
  for (Row& row : bigList)
    for (Slot& slot : row)
      if (slot.Get() == &g) {
        eng::Destroy(g);
        slot.Reset();
        died = true;
      }
  auto it = std::find_if(allPlayers.begin(), allPlayers.end(), [&g](const auto& p) { return p.Get() == &g; });
  if (it != allPlayers.end()) allPlayers.erase(it);
  // A second contact in the same frame finds the agent gone already: one death, one notification.
  if (died) OnAgentDied.Invoke(g.transform().position());
}

void Crawd::TestTheMatrice() {
  const float d = _distanceBetwenPlayers;
  for (size_t i = 0; i < bigList.size(); ++i) {
    for (size_t j = 0; j < bigList[i].size(); ++j) {
      if (bigList[i][j]) continue;
      // Column pull: everyone behind the gap in this column steps up one row, but only when the last row
      // reaches this column.
      bool moved = false;
      for (size_t k = i; k < bigList.size(); ++k) {
        if (k + 1 < bigList.size() && j < bigList.back().size() && j < bigList[k + 1].size() && bigList[k + 1][j]) {
          Slot a = bigList[k + 1][j];
          bigList[k][j] = a;
          const eng::Vec3 jitter = Jitter();
          eng::DOLocalMove(a->transform(), eng::Vec3(d * j + jitter.x, 0.0f, -d * static_cast<float>(k) + jitter.z),
                           kRegroupSeconds);
          bigList[k + 1][j].Reset();
          moved = true;
        }
      }
      if (moved) continue;
      // Row shift: the agents right of the gap slide left; a second gap further right waits for the scan.
      Row& row = bigList[i];
      for (size_t b = j; b < row.size(); ++b) {
        if (b + 1 < row.size() && row[b + 1]) {
          Slot a = row[b + 1];
          eng::DOLocalMove(a->transform(), eng::Vec3(d * b, 0.0f, -d * static_cast<float>(i)), kRegroupSeconds);
          row[b] = a;
          row[b + 1].Reset();
        }
      }
    }
  }
  FindTheemptyListe();
}

void Crawd::FindTheemptyListe() {
  // Advances after a removal too: the row that slid into the gap waits for the next pass.
  for (size_t index = 0; index < bigList.size(); ++index) {
    const Row& row = bigList[index];
    if (std::none_of(row.begin(), row.end(), [](const Slot& s) { return static_cast<bool>(s); }))
      bigList.erase(bigList.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

float Crawd::PlayersInfrontLine() const {
  if (bigList.empty()) return 0.0f;
  return static_cast<float>(
      std::count_if(bigList[0].begin(), bigList[0].end(), [](const Slot& s) { return static_cast<bool>(s); }));
}

// --- Steering and run end --------------------------------------------------------------------------------

void Crawd::Update() {
  if (GameManager::instance && GameManager::instance->isLost) return;
  CheckDie();
  Inputs();
  Movmentplayer();
  TestTheMatrice();
}

void Crawd::Inputs() {
  const float x = eng::Input::mousePosition().x;
  // A press steers only when it is the crowd's: it went down on none of a page's controls (those presses
  // click) and on no page that takes every press, in a frame the crowd saw. A press held through a pause, or
  // through frames the crowd sat out, would otherwise pull it by everything the finger did meanwhile.
  const long long frame = eng::Time::frameCount();
  const bool sawLastFrame = frame == _lastInputFrame + 1;
  _lastInputFrame = frame;
  if (eng::Input::GetMouseButtonDown(0)) {
    _pressSteers = !PageTakesPress(eng::Vec2(x, eng::Input::mousePosition().y));
    _lastFramePos = x;
    if (!sawLastFrame) _moveFactorX = 0.0f;
  } else if (eng::Input::GetMouseButton(0)) {
    if (!sawLastFrame) _pressSteers = false;
    _moveFactorX = _pressSteers ? x - _lastFramePos : 0.0f;
    _lastFramePos = x;
  } else {
    // Released, or lifted while the crowd did not look: no drag goes on.
    _moveFactorX = 0.0f;
    _pressSteers = false;
  }
}

bool Crawd::PageTakesPress(const eng::Vec2& pixel) const {
  if (eng::UiEvents::Held()) return true;
  return std::any_of(pressTakers.begin(), pressTakers.end(), [&](const eng::Ref<eng::SceneObject>& page) {
    return page && page->activeInHierarchy() && eng::UiLayout::RectOf(page->transform()).Contains(pixel);
  });
}

float Crawd::UnitsPerPixel() const { return dragSensitivity * _steerScale / static_cast<float>(eng::Screen::width()); }

void Crawd::Movmentplayer() {
  // The drag as a share of the screen's width, not raw pixels times the frame time: the crowd follows the
  // finger the same way at 30 or 144 frames a second and on a phone's 3x screen.
  const float step = UnitsPerPixel() * _moveFactorX;
  transform().Translate(eng::Vec3(step, 0.0f, 0.0f), eng::Space::Self);
  eng::Vec3 local = transform().localPosition();
  local.x = eng::Clamp(local.x, kLeftBound, kRightBound - PlayersInfrontLine());
  transform().SetLocalPosition(local);
}

void Crawd::CheckDie() {
  GameManager* gm = GameManager::instance;
  if (!gm) return;
  if (!gm->isLost && !gm->isWon) {
    const bool gone = std::none_of(bigList.begin(), bigList.end(), [](const Row& r) { return !r.empty(); });
    if (gone) {
      eng::Log::Info("youlose");
      speed = 0.0f;
      if (auto* roadFollower = GetComponentInParent<PathFollower>()) roadFollower->speed = 0.0f;
      gm->isLost = true;
      if (UiManager::instance) UiManager::instance->UpdatePages(PageType::Lose);
    }
  }
  // Any finisher standing will do: waiting for the first one alone would leave a run whose first finisher
  // died with every enemy dead with no way to end. An agent killed this frame is still in the scene until the
  // frame ends, but it is dead already.
  const bool finisherAlive = std::any_of(finishLine.begin(), finishLine.end(), [](const Row& row) {
    return std::any_of(row.begin(), row.end(), [](const Slot& a) { return a && !a->isDestroyPending(); });
  });
  if (gm->onfinishLine && finisherAlive) {
    auto* spawner = eng::Runtime::Get().FindObjectOfType<EnemySpawner>();
    // Counting live entries: an enemy destroyed without being listed out must not hold the win back forever.
    const bool enemiesLeft =
        spawner && std::any_of(spawner->enemies.begin(), spawner->enemies.end(),
                               [](const eng::Ref<eng::Transform>& e) { return static_cast<bool>(e); });
    if (!enemiesLeft) {
      eng::Log::Info("you win");
      gm->isWon = true;
      if (UiManager::instance) UiManager::instance->UpdatePages(PageType::Win);
    }
  }
}

void Crawd::FinishLine(eng::SceneObject& agent, eng::Transform& parentfinishLine) {
  if (isfinish || finishLine.empty()) {
    finishLine.emplace_back();
    isfinish = false;
  }
  ++_NumberFinishLinePlayers;
  const bool lastRowFull = static_cast<int>(finishLine.back().size()) >= kFinishRowLength;
  if (_curantFinishLinePlayers < _NumberFinishLinePlayers && lastRowFull) {
    finishLine.emplace_back();
    eng::Log::Info("entred");
  }
  const int c = static_cast<int>(finishLine.back().size());
  if (c < kFinishRowLength + 1 && _curantFinishLinePlayers < _NumberFinishLinePlayers) {
    const float f = _distanceBetwenPlayersFinishLine;
    agent.transform().SetParent(&parentfinishLine, true);
    const int n = static_cast<int>(finishLine.size());
    eng::DOLocalMove(agent.transform(), eng::Vec3(f * c, 0.0f, f * (1 - n)), kFinishMoveSeconds);
    agent.transform().SetRotation(parentfinishLine.rotation());
    ++_curantFinishLinePlayers;
    finishLine.back().push_back(agent.ref());
  }
}

void Crawd::ActivateWhepon(eng::SceneObject& col) {
  const PickUpWepon* pickup = col.GetComponent<PickUpWepon>();
  if (!pickup) eng::Log::Error("Crawd: weapon pickup '" + col.Path() + "' has no PickUpWepon, so no gun is switched");
  for (int i = 0; pickup && i < transform().childCount(); ++i) {
    const int slot = GunSlotOf(pickup->guntype);
    if (slot < 0) continue;
    if (auto* agent = transform().GetChild(i)->gameObject().GetComponent<Agents>()) agent->SetactiveTheGun(slot);
    currantGun = slot;
  }
  StartRoutine(WaitToGiveAccesToGunPickUp());
}

eng::Routine Crawd::WaitToGiveAccesToGunPickUp() {
  pickUpacesse = false;
  co_await eng::WaitSeconds(kPickupLockSeconds);
  pickUpacesse = true;
}
