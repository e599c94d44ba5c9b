// The sound registry: registration, the merge of a second manager, variation, plays and their warnings.
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/CaptureBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Runtime.h"
#include "presentation/AudioManager.h"
#include "support/CaptureAudioFixture.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// Builds managers from short sound lists, plays through them and checks what the capture backend
// and the log recorded. MakeManager wakes a manager once its fields are set, and its sounds then
// sit in the static listSound, which managers in one test share. OfKind separates recorded plays
// from one-shots. Entry leaves volume and pitch at their defaults, expected below as 0.75 and 1.
Sound Entry(const std::string& name, float volumeVariance = 0.1f, float pitchVariance = 0.1f) {
  Sound s;
  s.name = name;
  s.clip = "shot";
  s.volumeVariance = volumeVariance;
  s.pitchVariance = pitchVariance;
  return s;
}

// Copies the matches in recorded order, so back() on the result is the latest sound of that kind.
std::vector<CapturedSound> OfKind(const CaptureBackend& c, CapturedSound::Kind kind) {
  std::vector<CapturedSound> out;
  for (const auto& s : c.Sounds())
    if (s.kind == kind) out.push_back(s);
  return out;
}

struct AudioFixture : test::CaptureAudioFixture {
  // A manager made the way a scene makes one: fields first, then woken.
  AudioManager& MakeManager(const std::string& name, std::vector<Sound> sounds, const std::string& group) {
    SceneObject& parked = rt->CreateObject(name);
    // Parking must come before AddComponent, or the manager could wake with an empty sound list
    // and no group.
    parked.SetActive(false);
    auto& m = parked.AddComponent<AudioManager>();
    m.sounds = std::move(sounds);
    m.mixerGroup = group;
    parked.SetActive(true);
    return m;
  }
  int SourcesOn(SceneObject& o) { return static_cast<int>(o.GetComponents<AudioSource>().size()); }
};

TEST_F(AudioFixture, SecondManagerMergesItsNewNamesAndGoes) {
  AudioManager& first = MakeManager("First", {Entry("b"), Entry("c")}, "music");
  SceneObject& firstObj = first.gameObject();
  AudioManager& second = MakeManager("Second", {Entry("a"), Entry("b")}, "sfx");
  Ref<SceneObject> secondObj = second.gameObject().ref();
  test::FrameDriver(*rt).Run(1);
  EXPECT_FALSE(secondObj);
  EXPECT_EQ(AudioManager::instance.Get(), &first);
  // Sounds b and c come from the first manager and a from the merge; the second b adds no source
  // and leaves the group of the first one alone.
  EXPECT_EQ(SourcesOn(firstObj), 3);
  ASSERT_EQ(AudioManager::listSound.count("a"), 1u);
  EXPECT_EQ(AudioManager::listSound["a"].source->outputAudioMixerGroup, "sfx");
  EXPECT_EQ(AudioManager::listSound["b"].source->outputAudioMixerGroup, "music");

  LogCapture log;
  // The instance Play does not find a merged name, while the static SetPlay finds it in the shared
  // registry and plays it as a one-shot.
  first.Play("a");
  EXPECT_EQ(log.Count("Sound: a not found!"), 1);
  EXPECT_TRUE(OfKind(*capture, CapturedSound::Kind::Play).empty());
  AudioManager::SetPlay("a");
  EXPECT_EQ(OfKind(*capture, CapturedSound::Kind::OneShot).size(), 1u);
  AudioManager::SetPlay("zzz");
  EXPECT_EQ(log.Count("Sound: zzz not found!"), 1);
  AudioManager::Play(nullptr);
  EXPECT_EQ(log.Count("Sound: null!"), 1);
}

TEST_F(AudioFixture, DuplicateNameInOneManagerGetsOneSource) {
  Sound first = Entry("x", 0, 0);
  first.volume = 0.3f;
  Sound dup = Entry("x", 0, 0);
  dup.volume = 0.9f;
  AudioManager& m = MakeManager("M", {first, dup}, "");
  EXPECT_EQ(SourcesOn(m.gameObject()), 1);
  // The first entry wins: 0.3 is heard, not 0.9. Zero variance lets the recorded volume be
  // compared directly.
  m.Play("x");
  ASSERT_EQ(OfKind(*capture, CapturedSound::Kind::Play).size(), 1u);
  EXPECT_FLOAT_EQ(OfKind(*capture, CapturedSound::Kind::Play)[0].volume, 0.3f);
}

TEST_F(AudioFixture, VariationStaysInItsBandAndZeroVarianceIsExact) {
  Random::InitState(11);
  AudioManager& m = MakeManager("M", {Entry("v"), Entry("exact", 0, 0)}, "");
  for (int i = 0; i < 200; ++i) m.Play("v");
  const auto plays = OfKind(*capture, CapturedSound::Kind::Play);
  ASSERT_EQ(plays.size(), 200u);
  for (const auto& p : plays) {
    // A variance of 0.1 is the full width of the band, half on each side: volume 0.7125 to 0.7875,
    // pitch 0.95 to 1.05. The 1e-6 absorbs float rounding.
    EXPECT_GE(p.volume, 0.75f * 0.95f - 1e-6f);
    EXPECT_LE(p.volume, 0.75f * 1.05f + 1e-6f);
    EXPECT_GE(p.pitch, 0.95f - 1e-6f);
    EXPECT_LE(p.pitch, 1.05f + 1e-6f);
  }
  m.Play("exact");
  EXPECT_FLOAT_EQ(OfKind(*capture, CapturedSound::Kind::Play).back().volume, 0.75f);
  EXPECT_FLOAT_EQ(OfKind(*capture, CapturedSound::Kind::Play).back().pitch, 1.0f);
}

TEST_F(AudioFixture, DisabledSoundIsSilentAndQuiet) {
  AudioManager& m = MakeManager("M", {Entry("s")}, "");
  m.soundEnabled = false;
  LogCapture log;
  m.Play("s");
  AudioManager::SetPlay("s");
  AudioManager::Play(&AudioManager::listSound["s"]);
  EXPECT_TRUE(OfKind(*capture, CapturedSound::Kind::Play).empty());
  EXPECT_TRUE(OfKind(*capture, CapturedSound::Kind::OneShot).empty());
  EXPECT_EQ(log.Lines().size(), 0u);
  // An unknown name still warns while sound is off, so the disabled state must not cut the name
  // lookup short.
  AudioManager::SetPlay("unknown");
  EXPECT_EQ(log.Count("Sound: unknown not found!"), 1);
}

}  // namespace
