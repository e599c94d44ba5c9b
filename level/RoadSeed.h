#pragma once
// Every level's road comes from a seed of its own, shown to the player as a short road code. At scene start
// and on every game reset, before anything else of the level is built, it takes the seed of a code the player
// entered, or else draws a fresh one, and seeds the game's random generator with it: the route, the track and
// the rest of the level then follow from that seed, so the same code plays the same road again, on any
// platform. The code also carries the challenge band the road was played in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiElements.h"

class ChallengeBands;

class RoadSeed : public eng::Component {
 public:
  static RoadSeed* instance;
  // Seeds run over 31^6 values: with the band, a code's seven symbols.
  static constexpr uint32_t kSeeds = 887503681u;

  std::vector<eng::Ref<eng::Text>> codeLabels;  // show the road's code
  std::string labelPrefix = "ROAD ";
  eng::Ref<ChallengeBands> bands;

  static std::string CodeOf(int band, uint32_t seed);
  // The band and seed of a code; false with what is wrong with it, short enough for a label.
  static bool Parse(std::string_view text, int& band, uint32_t& seed, std::string& reason);
  // The message for a log or a console: the code, quoted safely, and the reason it is refused.
  static std::string Refusal(std::string_view text, const std::string& reason);

  // The code of the road being played ("" before the first start-up).
  const std::string& code() const { return _code; }
  uint32_t seed() const { return _seed; }
  // Checks a code; when it is good the next start-up plays its road. Otherwise `reason` says what is wrong,
  // and nothing changes.
  bool Enter(std::string_view text, std::string& reason);
  // From the start page: Enter, then the level is built again at once on that road.
  bool Play(std::string_view text, std::string& reason);

  // A code for the first level of a run (the command line, the page's address), given before the game scene
  // may have loaded: entered now if it has, else as soon as it wakes. A refused code leaves the first level a
  // road of its own and its reason in StartRefusal().
  static void EnterAtStart(const std::string& code);
  static const std::string& StartRefusal();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnValidate(eng::Validation& v) override;
  static void Reflect(eng::TypeBuilder<RoadSeed>& t);

 private:
  void StartUp();
  void TakeStartCode();

  bool _hasPending = false;
  int _pendingBand = 0;
  uint32_t _pendingSeed = 0;
  uint32_t _seed = 0;
  std::string _code;
};
