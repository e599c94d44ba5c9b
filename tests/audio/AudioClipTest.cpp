/*
 * Builds clips from integer and float samples, then checks the shape worked out from the sample
 * count and the conversions between the two formats. Data that cannot be played must give a null
 * pointer and a logged error rather than a clip.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Log.h"

using eng::AudioClip;
using eng::SampleFormat;

namespace {

TEST(AudioClipTest, ShapeAndConversions) {
  // 8000 * 2 * 3 / 4 is 12000 interleaved samples: 6000 frames of two channels, or 0.75 s at 8000
  // frames a second.
  const auto stereo = AudioClip::FromInt16("st", 2, 8000, std::vector<int16_t>(8000 * 2 * 3 / 4, 7));
  ASSERT_TRUE(stereo);
  EXPECT_EQ(stereo->Format(), SampleFormat::Int16);
  EXPECT_EQ(stereo->FrameCount(), 6000u);
  EXPECT_FLOAT_EQ(stereo->Length(), 0.75f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto f = AudioClip::FromFloat("f", 1, 44100, {0.0f, 0.5f, -1.0f, 1.0f, 2.0f, -3.0f, nan});
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Format(), SampleFormat::Float32);
  // Values are clamped to -1..1 and scaled by 32767: 0.5 gives 16383.5, rounded to 16384, and -3
  // stops at -32767. NaN has no place in the range and becomes 0.
  EXPECT_EQ(f->ToInt16(), (std::vector<int16_t>{0, 16384, -32767, 32767, 32767, -32767, 0}));
  const std::vector<float> back = f->ToFloat();
  EXPECT_FLOAT_EQ(back[4], 1.0f);
  EXPECT_FLOAT_EQ(back[5], -1.0f);
  EXPECT_FLOAT_EQ(back[6], 0.0f);

  const auto i = AudioClip::FromInt16("i", 1, 44100, {-32768, 0, 16384});
  // This direction divides by 32768, so -32768 lands exactly on -1.
  EXPECT_EQ(i->ToFloat(), (std::vector<float>{-1.0f, 0.0f, 0.5f}));
}

TEST(AudioClipTest, UnplayableDataIsRefusedWithAnErrorNamingTheClip) {
  struct Case {
    const char* name;
    int channels, rate;
    size_t samples;
    const char* what;
  };
  const std::vector<Case> cases = {
      {"three channels", 3, 44100, 30, "3 channels"},
      {"no channels", 0, 44100, 30, "0 channels"},
      {"zero rate", 1, 0, 30, "sample rate of 0"},
      {"absurd rate", 1, 10000000, 30, "sample rate"},
      {"no samples", 1, 44100, 0, "no samples"},
      {"half a stereo frame", 2, 44100, 31, "whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::LogCapture log;
    EXPECT_EQ(AudioClip::FromInt16(c.name, c.channels, c.rate, std::vector<int16_t>(c.samples)), nullptr);
    EXPECT_EQ(AudioClip::FromFloat(c.name, c.channels, c.rate, std::vector<float>(c.samples)), nullptr);
    // One error from each of the two factories.
    ASSERT_EQ(log.Count(eng::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(std::string("\"") + c.name + "\""));
    EXPECT_TRUE(log.Contains(c.what)) << log.Lines()[0].text;
  }
}

}  // namespace
