// What a player hears when the whole crowd fires: the default game's shot and hit sounds, played the way its
// effects play them, mixed down by the capture backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/CaptureBackend.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "presentation/GameEffects.h"
#include "presentation/ParticleBurst.h"
#include "support/CaptureAudioFixture.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

constexpr int kRate = 22050;

struct MixFixture : test::CaptureAudioFixture {
  void SetUp() override {
    CaptureAudioFixture::SetUp();
    const LoadResult load = SceneLoader::LoadSceneFile(test::SourcePath("assets/scenes/Game.json"));
    ASSERT_TRUE(load.ok) << load.Message();
    test::FrameDriver(*rt).Run(2);
    shot = VolumeOf("fx_muzzle.json");
    hit = VolumeOf("fx_impact.json");
  }
  // The volume the default game's effect plays its sound at.
  static float VolumeOf(const std::string& effect) {
    LoadResult r = SceneLoader::LoadTemplateFile(test::SourcePath("assets/templates/" + effect));
    EXPECT_TRUE(r.ok) << r.Message();
    const auto* burst = r.ok ? r.roots.at(0)->GetComponent<ParticleBurst>() : nullptr;
    EXPECT_TRUE(burst && !burst->sound.empty()) << effect << " plays no sound";
    return burst ? burst->volume : 0.0f;
  }
  float shot = 0.0f, hit = 0.0f;
  // `guns` guns each firing bursts of three shots 0.1 s apart every 0.6 s, spread over the cycle, with a hit
  // for every third shot, for `seconds`; then the loudest sample of the mix.
  float Fire(int guns, double seconds, bool together = false) {
    test::FrameDriver frames(*rt);
    const double start = capture->Now();
    int step = 0;
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
      // The guns' fire cycle steps at 50 Hz, several steps' shots falling in one frame.
      for (; step * 0.02 <= frame / 60.0; ++step)
        for (int g = 0; g < guns; ++g) {
          const int phase = together ? 0 : g * 30 / guns;
          const int inCycle = ((step - phase) % 30 + 30) % 30;
          if (inCycle == 0 || inCycle == 5 || inCycle == 10) GameEffects::PlaySound("shot", shot);
          if (inCycle == 5 && g % 3 == 0) GameEffects::PlaySound("hit", hit);
        }
      frames.Run(1);
    }
    const std::vector<float> mix = capture->RenderMix(kRate, capture->Now() + 0.5);
    float peak = 0.0f;
    for (size_t i = static_cast<size_t>(start * kRate); i < mix.size(); ++i) peak = std::max(peak, std::fabs(mix[i]));
    return peak;
  }
};

TEST_F(MixFixture, AHundredGunsFiringStayWithinFullScale) {
  const float spread = Fire(100, 3.0);
  EXPECT_LE(spread, 1.0f) << "the mix clips";
  EXPECT_GT(spread, 0.3f) << "the guns are barely heard";
  // Every gun on the same step: the worst case for peaks lining up.
  const float together = Fire(100, 1.5, true);
  EXPECT_LE(together, 1.0f) << "the mix clips";
  EXPECT_GT(together, 0.3f);
}

TEST_F(MixFixture, WithoutTheVoiceCapAndTheLimiterTheSameGunsWouldClip) {
  capture->limiter().maxVoicesPerClip = 0;
  capture->limiter().ceiling = 1e9f;
  EXPECT_GT(Fire(100, 1.5), 1.5f);
}

TEST_F(MixFixture, ALoneShotKeepsItsOwnLevel) {
  // One shot with the music off: the limiter leaves it alone, so a quiet moment is not made quieter by the
  // loud ones.
  SettingsStore::SetInt("MusicOn", 0);
  test::FrameDriver frames(*rt);
  frames.Run(2);
  const double start = capture->Now();
  GameEffects::PlaySound("shot", shot);
  frames.Run(30);
  SettingsStore::DeleteKey("MusicOn");
  const std::vector<float> mix = capture->RenderMix(kRate, capture->Now());
  float peak = 0.0f;
  for (size_t i = static_cast<size_t>(start * kRate); i < mix.size(); ++i) peak = std::max(peak, std::fabs(mix[i]));
  const float designed = shot * 0.8f;  // the bank's clips peak at 0.8
  EXPECT_NEAR(peak, designed, designed * 0.08f);
}

}  // namespace
