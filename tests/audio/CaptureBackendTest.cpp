/*
 * Drives the capture backend directly and reads back its list of recorded sounds, then does the
 * same through the process-wide Audio entry point. Settings made on a source are copied into the
 * record when a play is asked for, and Update is the clock that ends a playing clip. Source ids
 * come from CreateSource, and calls with an id that is not live leave no record.
 */
#include "platform/audio/CaptureBackend.h"

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/NullBackend.h"
#include "platform/core/Log.h"

using eng::AudioClip;
using eng::AudioSourceId;
using eng::CaptureBackend;
using eng::CapturedSound;

namespace {

// A mono clip at 10000 samples a second, so 0.1 s is 1000 samples. The samples are one constant
// value, since these tests look at the name and length and not at the sound.
std::shared_ptr<const AudioClip> Clip(const std::string& name, float seconds) {
  return AudioClip::FromInt16(name, 1, 10000, std::vector<int16_t>(static_cast<size_t>(seconds * 10000), 100));
}

TEST(CaptureBackendTest, RecordsEveryPlayWithTheSettingsItWasMadeWith) {
  CaptureBackend b;
  const AudioSourceId a = b.CreateSource();
  const AudioSourceId c = b.CreateSource();
  b.SetClip(a, Clip("shot", 0.1f));
  b.SetVolume(a, 0.7125f);
  b.SetPitch(a, 1.04f);
  b.SetLoop(a, true);
  b.SetGroup(a, "sfx");
  b.SetGroupVolume("sfx", 0.5f);
  b.Play(a);
  // Changed after Play on purpose: the first record must keep 0.7125 while the one-shot below
  // picks up 0.2.
  b.SetVolume(a, 0.2f);
  b.PlayOneShot(a, Clip("hit", 0.1f), 0.5f);
  b.PlayOneShot(c, nullptr, 1.0f);
  b.Stop(a);

  const auto& s = b.Sounds();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].kind, CapturedSound::Kind::Play);
  EXPECT_EQ(s[0].source, a);
  EXPECT_EQ(s[0].clip, "shot");
  EXPECT_FLOAT_EQ(s[0].volume, 0.7125f);
  EXPECT_FLOAT_EQ(s[0].pitch, 1.04f);
  EXPECT_TRUE(s[0].loop);
  EXPECT_EQ(s[0].group, "sfx");
  EXPECT_FLOAT_EQ(s[0].groupVolume, 0.5f);
  EXPECT_FLOAT_EQ(s[0].volumeScale, 1.0f);

  EXPECT_EQ(s[1].kind, CapturedSound::Kind::OneShot);
  EXPECT_EQ(s[1].clip, "hit");
  EXPECT_FLOAT_EQ(s[1].volume, 0.2f);  // the volume at the time of the call
  EXPECT_FLOAT_EQ(s[1].pitch, 1.04f);
  EXPECT_FLOAT_EQ(s[1].volumeScale, 0.5f);

  EXPECT_EQ(s[2].source, c);
  EXPECT_EQ(s[2].clip, "");  // asked to play nothing: recorded so a test can see it
  EXPECT_FLOAT_EQ(s[2].volume, 1.0f);
  EXPECT_FLOAT_EQ(s[2].pitch, 1.0f);
  EXPECT_EQ(s[2].group, "");

  EXPECT_EQ(s[3].kind, CapturedSound::Kind::Stop);
  // Plays() leaves out the Stop entry but keeps the one-shot with no clip, so four records give
  // three plays.
  EXPECT_EQ(b.Plays().size(), 3u);
  EXPECT_EQ(b.CountOf("shot"), 1);
  EXPECT_EQ(b.CountOf("hit"), 1);
}

TEST(CaptureBackendTest, PlayingLastsTheClipLengthOverThePitchOnTheUpdateClock) {
  struct Case {
    const char* name;
    float clipSeconds, pitch;
    bool loop;
    // Both times bracket the expected end: 0.5 s at pitch 2 ends at 0.25 s, between 0.2 and 0.3. A
    // negative stoppedAt skips the second check, for the loop that has no end.
    float stillPlayingAt, stoppedAt;  // seconds of Update
  };
  const std::vector<Case> cases = {
      {"plain", 0.5f, 1.0f, false, 0.45f, 0.55f},
      {"double pitch halves it", 0.5f, 2.0f, false, 0.2f, 0.3f},
      {"half pitch doubles it", 0.5f, 0.5f, false, 0.95f, 1.05f},
      {"looping never ends", 0.5f, 1.0f, true, 30.0f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureBackend b;
    const AudioSourceId id = b.CreateSource();
    b.SetClip(id, Clip("x", c.clipSeconds));
    b.SetPitch(id, c.pitch);
    b.SetLoop(id, c.loop);
    EXPECT_FALSE(b.IsPlaying(id));
    b.Play(id);
    float t = 0.0f;
    // Stops before a step would pass the mark, so rounding in the summed time cannot carry the
    // check beyond it.
    while (t + 0.01f <= c.stillPlayingAt) {
      b.Update(0.01f);
      t += 0.01f;
    }
    EXPECT_TRUE(b.IsPlaying(id)) << "at " << t;
    if (c.stoppedAt > 0.0f) {
      while (t < c.stoppedAt) {
        b.Update(0.01f);
        t += 0.01f;
      }
      EXPECT_FALSE(b.IsPlaying(id)) << "at " << t;
    }
    // Started again so that Stop has a sound to end, since the unlooped cases have run out by now.
    b.Play(id);
    b.Stop(id);
    EXPECT_FALSE(b.IsPlaying(id));
  }
}

TEST(CaptureBackendTest, UnknownAndDestroyedSourcesAreIgnored) {
  CaptureBackend b;
  const AudioSourceId id = b.CreateSource();
  b.DestroySource(id);
  b.SetClip(id, Clip("x", 1.0f));
  b.Play(id);
  b.PlayOneShot(id, Clip("x", 1.0f), 1.0f);
  // An id that CreateSource did not hand out here.
  b.Play(12345);
  EXPECT_FALSE(b.IsPlaying(id));
  EXPECT_TRUE(b.Sounds().empty());
  EXPECT_EQ(b.SourceCount(), 0);
}

TEST(AudioTest, SetBackendSwapsTheProcessBackendAndAChosenNullBackendIsQuiet) {
  eng::LogCapture log;
  // The cast depends on SetBackend returning the backend it was just given; the address check
  // below confirms that Audio uses the same object.
  auto& capture = static_cast<CaptureBackend&>(eng::Audio::SetBackend(std::make_unique<CaptureBackend>()));
  EXPECT_EQ(&eng::Audio::Backend(), &capture);
  const AudioSourceId id = eng::Audio::Backend().CreateSource();
  eng::Audio::Backend().SetClip(id, Clip("button", 0.1f));
  eng::Audio::Backend().Play(id);
  EXPECT_EQ(capture.CountOf("button"), 1);

  // The number differs after a swap, so code holding a source id can tell that the id belongs to
  // an earlier backend.
  const uint64_t gen = eng::Audio::Generation();
  eng::Audio::SetBackend(std::make_unique<eng::NullBackend>());
  EXPECT_NE(eng::Audio::Generation(), gen);
  EXPECT_EQ(eng::Audio::Backend().Name(), "null");
  // The old handle on the new backend does nothing and says nothing.
  eng::Audio::Backend().Play(id);
  EXPECT_FALSE(eng::Audio::Backend().IsPlaying(id));
  EXPECT_FLOAT_EQ(eng::Audio::Backend().GroupVolume("music"), 1.0f);
  eng::Audio::Backend().SetGroupVolume("music", 0.3f);
  EXPECT_FLOAT_EQ(eng::Audio::Backend().GroupVolume("music"), 0.3f);
  EXPECT_TRUE(log.Lines().empty());
  // The backend is shared by the whole process, so it is put away before another test runs.
  eng::Audio::Shutdown();
}

}  // namespace
