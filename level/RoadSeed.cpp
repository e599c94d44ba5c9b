/*
 * Packs a band and a seed into one number for a road code, unpacks it again, and reseeds the
 * shared random generator from the result. Enter checks a code and leaves its values pending;
 * StartUp uses them up, or draws a fresh seed, and then shows the matching code on the labels. A
 * start code given before the component exists waits in a static string until Awake takes it,
 * which has to happen before Start runs StartUp.
 */
#include "level/RoadSeed.h"

#include "game/GameManager.h"
#include "level/ChallengeBands.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/ShortCode.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Validation.h"

RoadSeed* RoadSeed::instance = nullptr;

namespace {
eng::Registration<RoadSeed> registration("RoadSeed");

// A function-local static is built on first use, so EnterAtStart can store a code before there is
// a RoadSeed to take it.
std::string& StartCode() {
  static std::string code;
  return code;
}
std::string& StartReason() {
  static std::string reason;
  return reason;
}

// What a player typed, quoted safely and briefly in a message.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text.substr(0, 24)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (text.size() > 24) out += "...";
  return out + "'";
}
}  // namespace

// Every code value has to split into one seed and one band below kMaxBands; otherwise some roads
// would have no code, or some codes no road.
static_assert(static_cast<uint64_t>(RoadSeed::kSeeds) * ChallengeBands::kMaxBands == eng::ShortCode::kValues);

void RoadSeed::Reflect(eng::TypeBuilder<RoadSeed>& t) {
  t.Field("codeLabels", &RoadSeed::codeLabels)
      .Field("labelPrefix", &RoadSeed::labelPrefix)
      .Field("bands", &RoadSeed::bands);
}

void RoadSeed::OnValidate(eng::Validation& v) {
  for (size_t i = 0; i < codeLabels.size(); ++i)
    if (!codeLabels[i]) v.Warning("codeLabels[" + std::to_string(i) + "] is not set");
}

// Band 1 with seed 5 becomes 887503686, which Parse divides back into 1 with remainder 5. The
// modulo keeps a larger seed from spilling into the next band.
std::string RoadSeed::CodeOf(int band, uint32_t seed) {
  return eng::ShortCode::Encode(static_cast<uint64_t>(band) * kSeeds + seed % kSeeds);
}

std::string RoadSeed::Refusal(std::string_view text, const std::string& reason) {
  return "road code " + Quoted(text) + " is refused: " + reason;
}

bool RoadSeed::Parse(std::string_view text, int& band, uint32_t& seed, std::string& reason) {
  uint64_t value = 0;
  if (!eng::ShortCode::Decode(text, value, reason)) return false;
  band = static_cast<int>(value / kSeeds);
  seed = static_cast<uint32_t>(value % kSeeds);
  return true;
}

bool RoadSeed::Enter(std::string_view text, std::string& reason) {
  int band = 0;
  uint32_t seed = 0;
  if (!Parse(text, band, seed, reason)) return false;
  // Bands count from 0 here but from 1 in the message: index 3 with three bands is reported as
  // band 4 of 3. The pending values are written after this check, so a refusal keeps those of an
  // earlier code.
  if (bands && band >= static_cast<int>(bands->bands.size())) {
    reason = "a road of band " + std::to_string(band + 1) + "; this game has " + std::to_string(bands->bands.size());
    return false;
  }
  _hasPending = true;
  _pendingBand = band;
  _pendingSeed = seed;
  return true;
}

bool RoadSeed::Play(std::string_view text, std::string& reason) {
  GameManager* gm = GameManager::instance;
  if (gm && gm->isGameStart) {
    reason = "codes are taken on the start page";
    return false;
  }
  if (!Enter(text, reason)) return false;
  if (gm)
    gm->Restart();
  else
    StartUp();
  return true;
}

void RoadSeed::EnterAtStart(const std::string& code) {
  StartCode() = code;
  StartReason().clear();
  if (instance) instance->TakeStartCode();
}

const std::string& RoadSeed::StartRefusal() { return StartReason(); }

void RoadSeed::TakeStartCode() {
  // The stored code is emptied before it is checked, so it is tried once, whether it is accepted
  // or refused.
  const std::string code = std::move(StartCode());
  StartCode().clear();
  if (code.empty() || Enter(code, StartReason())) return;
  eng::Log::Warning(Refusal(code, StartReason()) + "; a new road is played");
}

void RoadSeed::Awake() {
  instance = this;
  TakeStartCode();
  GameManager::OnGameReset.Subscribe(GetLifetime(), [this] { StartUp(); });
}

void RoadSeed::Start() { StartUp(); }

void RoadSeed::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void RoadSeed::StartUp() {
  int band = 0;
  if (_hasPending) {
    band = _pendingBand;
    _seed = _pendingSeed;
    // The entered code counts for one start-up; the next reset draws a new seed unless another
    // code is entered.
    _hasPending = false;
  } else {
    if (bands) band = bands->BandIndexForLevel(GameManager::instance ? GameManager::instance->ActiveLevel() : 1);
    // This draw has to come before InitState, which overwrites the generator state it is taken
    // from.
    _seed = static_cast<uint32_t>(eng::Random::Range(0, static_cast<int>(kSeeds)));
  }
  if (bands) bands->PlayBand(band);
  eng::Random::InitState(_seed);
  _code = CodeOf(band, _seed);
  for (const auto& label : codeLabels)
    if (label) label->text = labelPrefix + _code;
  eng::Log::Info("road " + _code);
}
