/*
 * Plays clips through the real OpenAL backend and measures the sound it wrote to a wave file. Most
 * checks go through Render, which opens a device, starts the sounds, waits for silence, closes the
 * device and reads the file back; level and frequency are then judged from the samples. The voice
 * limits are checked on a live backend without reading the file. The last test covers the fallback
 * to the silent backend when a device cannot be opened.
 */
#include "platform/audio/OpenALBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "audio/WaveOutput.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"

using eng::AudioBackend;
using eng::AudioClip;
using eng::AudioSourceId;
using eng::OpenALBackend;
using namespace std::chrono_literals;

namespace {

// A sine of amplitude 0.5, as float or 16-bit samples, so both formats can be played with the same
// content. At 44100 samples a second, 0.3 s is 13230 samples.
std::shared_ptr<const AudioClip> Tone(float hz, float seconds, bool asFloat = false) {
  const int rate = 44100;
  const size_t n = static_cast<size_t>(seconds * rate);
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = 0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / rate);
  if (asFloat) return AudioClip::FromFloat("tone-float", 1, rate, std::move(s));
  std::vector<int16_t> pcm(n);
  for (size_t i = 0; i < n; ++i) pcm[i] = static_cast<int16_t>(std::lround(s[i] * 32767.0f));
  return AudioClip::FromInt16("tone", 1, rate, std::move(pcm));
}

// Opens the wave-file device, lets `play` start sounds, waits for them to end, closes the device (which
// finishes the file) and reads back what was written.
audio_test::Wave Render(const std::function<std::vector<AudioSourceId>(OpenALBackend&)>& play) {
  // EXPECT and an early return stand in for ASSERT, which needs a function returning void. On
  // failure the caller gets an empty wave.
  std::string error;
  auto backend = OpenALBackend::Open("", error);
  EXPECT_TRUE(backend) << error;
  if (!backend) return {};
  const std::vector<AudioSourceId> sources = play(*backend);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  // The ids alone are not enough: a one-shot does not mark its source as playing, so the voices
  // still sounding are counted too. A looping source would keep this true until the deadline.
  auto busy = [&] {
    for (AudioSourceId id : sources)
      if (backend->IsPlaying(id)) return true;
    return backend->ActiveVoices() > 0;
  };
  while (busy() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(busy()) << "still playing after 5 s";
  std::this_thread::sleep_for(60ms);  // let the writer flush the tail
  backend.reset();
  audio_test::Wave wave = audio_test::ReadWave(audio_test::WaveFile());
  EXPECT_EQ(wave.error, "");
  return wave;
}

// Sends every setting before Play, so the sound starts with them. The source is not destroyed
// here; it stays until the backend itself is closed.
AudioSourceId PlaySource(OpenALBackend& b, std::shared_ptr<const AudioClip> clip, float volume, float pitch,
                         const std::string& group = "") {
  const AudioSourceId id = b.CreateSource();
  b.SetClip(id, std::move(clip));
  b.SetVolume(id, volume);
  b.SetPitch(id, pitch);
  b.SetGroup(id, group);
  b.Play(id);
  return id;
}

TEST(OpenALBackendTest, PlayedClipReachesTheOutputWithItsVolumeGroupAndPitch) {
  const auto tone = Tone(440.0f, 0.3f);

  const auto loud = Render([&](OpenALBackend& b) { return std::vector{PlaySource(b, tone, 0.8f, 1.0f)}; });
  // The level is averaged over the whole recording, including any silence around the tone.
  // Recordings differ a little in length, which is why the ratio checked for the group volume has
  // a wide tolerance.
  const float loudRms = audio_test::Rms(loud.samples);
  EXPECT_GT(loudRms, 0.02f);
  EXPECT_NEAR(audio_test::DominantFrequency(loud), 440.0f, 30.0f);

  const auto fast = Render([&](OpenALBackend& b) { return std::vector{PlaySource(b, tone, 0.8f, 2.0f)}; });
  // Pitch 2 reads the tone twice as fast, so 440 Hz is heard as 880 Hz.
  EXPECT_NEAR(audio_test::DominantFrequency(fast), 880.0f, 60.0f);

  const auto mute = Render([&](OpenALBackend& b) { return std::vector{PlaySource(b, tone, 0.0f, 1.0f)}; });
  // An absolute bound, as nothing of this sound should reach the file at volume 0.
  EXPECT_LT(audio_test::Rms(mute.samples), 1e-4f);

  const auto halfGroup = Render([&](OpenALBackend& b) {
    b.SetGroupVolume("sfx", 0.5f);
    return std::vector{PlaySource(b, tone, 0.8f, 1.0f, "sfx")};
  });
  EXPECT_NEAR(audio_test::Rms(halfGroup.samples) / loudRms, 0.5f, 0.12f);

  const auto mutedGroup = Render([&](OpenALBackend& b) {
    const AudioSourceId id = PlaySource(b, tone, 0.8f, 1.0f, "music");
    b.SetGroupVolume("music", 0.0f);  // also silences a source already playing
    return std::vector{id};
  });
  // The group is muted after Play, so a trace of the start may already be mixed. The bound is
  // therefore 2 percent of the loud level and not the near-zero one used for volume 0.
  EXPECT_LT(audio_test::Rms(mutedGroup.samples), 0.02f * loudRms);
}

TEST(OpenALBackendTest, OneShotsAndFloatClipsSound) {
  const auto tone = Tone(660.0f, 0.25f);
  const auto floatTone = Tone(660.0f, 0.25f, true);

  struct Case {
    const char* name;
    std::function<std::vector<AudioSourceId>(OpenALBackend&)> play;
    // Chooses the bound: above 0.02 for sound, below 0.002 for silence.
    bool audible;
  };
  const std::vector<Case> cases = {
      {"one-shot", [&](OpenALBackend& b) {
         const AudioSourceId id = b.CreateSource();
         b.SetVolume(id, 0.8f);
         b.PlayOneShot(id, tone, 1.0f);
         EXPECT_FALSE(b.IsPlaying(id)) << "a one-shot does not play the source itself";
         // The one-shot sounds on a voice of its own, counted below, while the source stays idle.
         EXPECT_EQ(b.ActiveVoices(), 1);
         // With no id to watch, Render waits on the voice count alone.
         return std::vector<AudioSourceId>{};
       }, true},
      {"one-shot at scale 0", [&](OpenALBackend& b) {
         const AudioSourceId id = b.CreateSource();
         b.PlayOneShot(id, tone, 0.0f);
         return std::vector<AudioSourceId>{};
       }, false},
      {"float clip", [&](OpenALBackend& b) { return std::vector{PlaySource(b, floatTone, 0.8f, 1.0f)}; }, true},
      {"stopped at once", [&](OpenALBackend& b) {
         const AudioSourceId id = PlaySource(b, tone, 0.8f, 1.0f);
         b.Stop(id);
         EXPECT_FALSE(b.IsPlaying(id));
         return std::vector{id};
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto wave = Render(c.play);
    if (c.audible)
      EXPECT_GT(audio_test::Rms(wave.samples), 0.02f);
    else
      EXPECT_LT(audio_test::Rms(wave.samples), 2e-3f);
  }
}

TEST(OpenALBackendTest, OverlappingOneShotsAreCappedAndIdleSourcesCostNothing) {
  std::string error;
  auto b = OpenALBackend::Open("", error);
  ASSERT_TRUE(b) << error;
  const auto tone = Tone(300.0f, 1.0f);
  std::vector<AudioSourceId> ids;
  for (int i = 0; i < 300; ++i) ids.push_back(b->CreateSource());  // more than OpenAL has sources
  // One clip fired over and over keeps to its own cap, the oldest giving way...
  for (int i = 0; i < OpenALBackend::kMaxVoices + 10; ++i) b->PlayOneShot(ids[0], tone, 1.0f);
  // All these plays use one clip, so the per-clip cap is reached before the pool's.
  EXPECT_EQ(b->ActiveVoices(), b->limiter().maxVoicesPerClip);
  // ...and many clips together keep to the pool.
  std::vector<std::shared_ptr<const eng::AudioClip>> tones;
  // Each tone is a clip of its own, so the per-clip cap does not hold them back and the pool is
  // what fills. They are made before the first is played, so the time spent computing them does
  // not let early voices run out.
  for (int i = 0; i < OpenALBackend::kMaxVoices + 10; ++i) tones.push_back(Tone(200.0f + 10.0f * i, 1.0f));
  for (const auto& t : tones) b->PlayOneShot(ids[0], t, 1.0f);
  EXPECT_EQ(b->ActiveVoices(), OpenALBackend::kMaxVoices);
  // The master gain leaves room for every live voice's peak at once.
  EXPECT_LE(OpenALBackend::kMaxVoices * tones[0]->Peak() * b->limiter().Master(), b->limiter().ceiling + 1e-4f);
  EXPECT_GT(b->limiter().Master(), 0.0f);
  b->SetClip(ids[1], tone);
  // The pool is full at this point, and a source asked to play must still get a voice.
  b->Play(ids[1]);
  EXPECT_TRUE(b->IsPlaying(ids[1]));
  // Handles that are not (or no longer) sources are ignored.
  b->DestroySource(ids[1]);
  b->Play(ids[1]);
  b->Play(999999);
  EXPECT_FALSE(b->IsPlaying(ids[1]));
}

// Opening a missing device twice must install a new silent backend each time but warn once.
// Playing on it afterwards must add nothing to the log.
TEST(AudioTest, OpenDefaultFallsBackToSilenceWithOneWarning) {
  eng::LogCapture log;
  AudioBackend& silent = eng::Audio::OpenDefault("no such device");
  EXPECT_EQ(silent.Name(), "null");
  const uint64_t gen = eng::Audio::Generation();
  eng::Audio::OpenDefault("no such device");
  // The second call really replaced the backend, so the single warning is not due to the call
  // being skipped.
  EXPECT_NE(eng::Audio::Generation(), gen);
  AudioBackend& again = eng::Audio::Backend();
  const AudioSourceId id = again.CreateSource();
  again.SetClip(id, Tone(440.0f, 0.1f));
  for (int i = 0; i < 5; ++i) {
    again.Play(id);
    again.PlayOneShot(id, Tone(440.0f, 0.1f), 1.0f);
  }
  EXPECT_FALSE(again.IsPlaying(id));
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1) << testing::PrintToString(log.Texts());
  EXPECT_TRUE(log.Contains("no such device"));
  EXPECT_EQ(log.Lines().size(), 1u);

  // With a device there, the same call gives real sound and says nothing.
  log.Clear();
  // This succeeds without a sound card because the wave-file driver was selected before main.
  EXPECT_EQ(eng::Audio::OpenDefault().Name(), "openal");
  EXPECT_TRUE(log.Lines().empty());
  eng::Audio::Shutdown();
  // Backend() still answers after Shutdown, with the silent backend and without a warning.
  EXPECT_EQ(eng::Audio::Backend().Name(), "null");
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
