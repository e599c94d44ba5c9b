/*
 * Turns game events into effects made from templates. Deaths and resets arrive through
 * subscriptions made in Awake, while Update finds a win or a pickup by comparing a flag with its
 * value one frame earlier. LateUpdate then steps the shared particle pool. Static callers reach
 * the sound through `_live`, the instance that woke last, and the audio source it added to itself.
 */
#include "presentation/GameEffects.h"

#include "combat/EnemyDetection.h"
#include "game/Crawd.h"
#include "game/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/fx/Particles.h"
#include "platform/scene/Runtime.h"

static eng::Registration<GameEffects> registration("GameEffects");

eng::Ref<GameEffects> GameEffects::_live;

void GameEffects::Reflect(eng::TypeBuilder<GameEffects>& t) {
  t.Field("enemyFall", &GameEffects::enemyFall)
      .Field("pickup", &GameEffects::pickup)
      .Field("confetti", &GameEffects::confetti)
      .Field("agentFall", &GameEffects::agentFall)
      .Field("confettiHeight", &GameEffects::confettiHeight)
      .Range(-100, 100)
      .Field("mixerGroup", &GameEffects::mixerGroup);
}

// `centre` is written only on success, so a caller must test the result before using it.
bool GameEffects::CrowdCentre(eng::Vec3& centre) {
  const Crawd* crowd = Crawd::instance;
  if (!crowd) return false;
  eng::Vec3 sum(0.0f);
  int n = 0;
  for (const auto& agent : crowd->allPlayers)
    if (agent && agent->activeInHierarchy()) {
      sum += agent->transform().position();
      ++n;
    }
  if (n == 0) return false;
  centre = sum / static_cast<float>(n);
  return true;
}

void GameEffects::PlaySound(const std::string& clip, float volume) {
  if (!_live || !_live->_voice || clip.empty()) return;
  eng::AudioSource& voice = *_live->_voice;
  voice.outputAudioMixerGroup = _live->mixerGroup;
  // A draw of 0.5 leaves the pitch at 1.0, and a draw of 0 lowers it to 0.95.
  voice.pitch = 0.95f + 0.1f * eng::Particles::Get().Random01();
  voice.PlayOneShot(clip, volume);
}

void GameEffects::Awake() {
  _live = eng::Ref<GameEffects>(this);
  auto& voice = gameObject().AddComponent<eng::AudioSource>();
  voice.playOnAwake = false;
  _voice = eng::Ref<eng::AudioSource>(&voice);
  // The two handlers that spawn check for themselves that the component is enabled; the reset
  // handler does not, so it clears even while this is disabled.
  EnemyDetection::OnEnemyDied.Subscribe(GetLifetime(), [this](eng::Vec3 where, int) {
    if (isActiveAndEnabled()) Play(enemyFall, where);
  });
  Crawd::OnAgentDied.Subscribe(GetLifetime(), [this](eng::Vec3 where) {
    if (isActiveAndEnabled()) DropBody(where);
  });
  GameManager::OnGameReset.Subscribe(GetLifetime(), [this] {
    eng::Particles::Get().Clear();
    ClearBodies();
    // Lets the next win count as new even if no update saw the flag go down in between.
    _wasWon = false;
  });
}

void GameEffects::Play(const eng::Ref<eng::SceneObject>& effect, const eng::Vec3& where) {
  if (effect) eng::Instantiate(*effect, where, eng::QuatIdentity());
}

void GameEffects::DropBody(const eng::Vec3& where) {
  if (!agentFall) return;
  // Forget the bodies that have removed themselves, so the list stays as short as the falls on screen.
  std::erase_if(_bodies, [](const eng::Ref<eng::SceneObject>& b) { return !b || b->isDestroyPending(); });
  const eng::Quat facing = Crawd::instance ? Crawd::instance->transform().rotation() : eng::QuatIdentity();
  _bodies.push_back(eng::Instantiate(*agentFall, where, facing).ref());
}

void GameEffects::ClearBodies() {
  for (const eng::Ref<eng::SceneObject>& b : _bodies)
    if (b && !b->isDestroyPending()) eng::Destroy(*b);
  _bodies.clear();
}

void GameEffects::Update() {
  const GameManager* gm = GameManager::instance;
  const bool won = gm && gm->isWon;
  eng::Vec3 centre;
  // A win that finds no live agents is used up: `_wasWon` is set all the same, so the confetti is
  // not tried again on the next frame.
  if (won && !_wasWon && CrowdCentre(centre)) Play(confetti, centre + eng::Vec3(0.0f, confettiHeight, 0.0f));
  _wasWon = won;
  // The crowd locks pickups for a moment after each one: the lock closing is the pickup.
  const bool canPickUp = !Crawd::instance || Crawd::instance->pickUpacesse;
  // A missing crowd counts as unlocked, so losing the crowd is not mistaken for a pickup.
  if (_couldPickUp && !canPickUp && CrowdCentre(centre)) Play(pickup, centre + eng::Vec3(0.0f, 0.8f, 0.0f));
  _couldPickUp = canPickUp;
}

void GameEffects::LateUpdate() { eng::Particles::Get().Step(eng::Time::deltaTime()); }

void GameEffects::OnDestroy() {
  // An older instance destroyed after a newer one woke leaves the particles alone, since they now
  // belong to the newer one.
  if (_live.Get() == this) eng::Particles::Get().Clear();
}
