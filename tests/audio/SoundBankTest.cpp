/*
 * Checks every generated game sound for length, loudness, peak level, quiet ends and repeatable
 * output, then compares the sounds pair by pair so that no two are alike. Get hands out one shared
 * clip per name, while Generate computes the samples afresh.
 */
#include "platform/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"

using eng::SoundBank;

namespace {

// Likeness of two waveforms from their first samples on, over the shorter length: 1 is the same
// shape, -1 the inverted shape, 0 unrelated. Loudness cancels out: {1, 2} and {2, 4} give 10 /
// sqrt(5 * 20) = 1. Silence gives 0 instead of dividing by zero.
double Correlation(const std::vector<float>& a, const std::vector<float>& b) {
  const size_t n = std::min(a.size(), b.size());
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += double(a[i]) * b[i];
    aa += double(a[i]) * a[i];
    bb += double(b[i]) * b[i];
  }
  return (aa > 0 && bb > 0) ? ab / std::sqrt(aa * bb) : 0.0;
}

TEST(SoundBankTest, EveryGameSoundIsShortAudibleCleanAndItsOwn) {
  const std::vector<std::string> expected = {"shot", "hit",  "agentLost", "recruit",   "pickup",
                                             "win",  "lose", "button",    "enemyDown", "music"};
  // The comparison covers the order too; the pair loop below relies on it to name sounds by index.
  EXPECT_EQ(SoundBank::Names(), expected);
  std::vector<std::vector<float>> all;
  for (const std::string& name : SoundBank::Names()) {
    SCOPED_TRACE(name);
    const auto clip = SoundBank::Get(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), name);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), SoundBank::kSampleRate);
    EXPECT_GE(clip->Length(), 0.03f);
    // The music is a loop of a few bars; everything else is a short effect.
    EXPECT_LE(clip->Length(), name == "music" ? 12.0f : 1.5f);
    if (name == "music") {
      EXPECT_GE(clip->Length(), 4.0f);
    }
    const std::vector<float> s = clip->ToFloat();
    double sum = 0;
    float peak = 0;
    for (float v : s) {
      sum += double(v) * v;
      peak = std::max(peak, std::fabs(v));
    }
    // Average level over the whole clip, so a single loud peak does not pass for an audible sound.
    EXPECT_GT(std::sqrt(sum / double(s.size())), 0.05) << "too quiet";
    EXPECT_LE(peak, 0.81f) << "no headroom";
    // No click at either end.
    EXPECT_LT(std::fabs(s.front()), 0.05f);
    EXPECT_LT(std::fabs(s.back()), 0.05f);
    // Generated the same way every time, and shared once made.
    EXPECT_EQ(SoundBank::Generate(name)->Int16Samples(), clip->Int16Samples());
    EXPECT_EQ(SoundBank::Get(name), clip);
    all.push_back(s);
  }
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_LT(std::fabs(Correlation(all[i], all[j])), 0.5) << expected[i] << " sounds like " << expected[j];
}

TEST(SoundBankTest, UnknownNameWarnsAndGivesNothing) {
  eng::LogCapture log;
  EXPECT_EQ(SoundBank::Get("explosion"), nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("\"explosion\""));
}

}  // namespace
