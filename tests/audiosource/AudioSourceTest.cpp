// Audio sources as the game drives them, heard through the capture backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/CaptureBackend.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "support/FrameDriver.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Also notes the setting calls, to see when changes reach the backend.
class SpyBackend : public CaptureBackend {
 public:
  // One text for each setting call, in the order received. std::to_string writes six decimals, so
  // 0.25 reads "volume 0.250000".
  std::vector<std::string> calls;
  void SetVolume(AudioSourceId s, float v) override {
    calls.push_back("volume " + std::to_string(v));
    // Passed on as well as noted, so the recorded plays still carry the setting.
    CaptureBackend::SetVolume(s, v);
  }
  void SetPitch(AudioSourceId s, float p) override {
    calls.push_back("pitch " + std::to_string(p));
    CaptureBackend::SetPitch(s, p);
  }
  void SetGroup(AudioSourceId s, const std::string& g) override {
    calls.push_back("group " + g);
    CaptureBackend::SetGroup(s, g);
  }
};

// Little-endian WAV writer for the file cases.
struct Wave {
  // The defaults make a valid mono 16-bit integer PCM file with no samples; each test changes the
  // fields it is about.
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  std::vector<unsigned char> samples;  // raw data chunk
  bool riff = true;
  // Added to the size field of the data chunk and nowhere else: 4 bytes of samples with 100 here
  // are announced as 104.
  int dataSizeExtra = 0;  // claims more data than there is

  // Lays out a 44-byte header followed by the samples. Nothing is checked, so the broken files are
  // made by the same code as the good ones.
  std::vector<unsigned char> Bytes() const {
    std::vector<unsigned char> b;
    auto put = [&](const char* s) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(s[i]));
    };
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
      b.push_back(static_cast<unsigned char>(v));
      b.push_back(static_cast<unsigned char>(v >> 8));
    };
    put(riff ? "RIFF" : "RIFX");
    // The RIFF size counts what follows this field: the other 36 header bytes and the samples.
    u32(static_cast<uint32_t>(36 + samples.size()));
    put("WAVE");
    put("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    // Bytes per second, then bytes per frame: mono 16-bit at 22050 gives 44100 and 2.
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    put("data");
    u32(static_cast<uint32_t>(samples.size() + dataSizeExtra));
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
  }
};

// 16-bit values as WAV stores them, low byte first: -1000 is FC18 in hexadecimal and becomes 18
// FC.
std::vector<unsigned char> Int16Data(std::initializer_list<int16_t> values) {
  std::vector<unsigned char> d;
  for (int16_t v : values) {
    d.push_back(static_cast<unsigned char>(v & 0xff));
    d.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
  }
  return d;
}

// Gives each test its own spy backend, an assets folder of its own and a runtime with a frame
// driver. The backend and the environment variable belong to the whole process, so TearDown has to
// undo both.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto spy = std::make_unique<SpyBackend>();
    // The plain pointer is taken before the move, since Audio owns the backend from then on.
    backend = spy.get();
    Audio::SetBackend(std::move(spy));
    static int serial = 0;
    // The process id and the counter together give each test a new folder, so no test finds a
    // sound file left by another.
    assets = fs::temp_directory_path() / ("throng-audiosource-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::create_directories(assets / "sounds");
    // Kept for TearDown; an empty string there means that the variable is to be removed.
    if (const char* old = std::getenv("THRONG_ASSETS")) oldAssets = old;
    setenv("THRONG_ASSETS", assets.c_str(), 1);
  }
  void TearDown() override {
    if (oldAssets.empty()) unsetenv("THRONG_ASSETS");
    else setenv("THRONG_ASSETS", oldAssets.c_str(), 1);
    // Members are destroyed after TearDown, so the runtime and any sources left in it outlive the
    // spy's time as the process backend.
    Audio::SetBackend(nullptr);
    std::error_code ec;
    fs::remove_all(assets, ec);
  }

  // The frame advances the audio clock itself.
  void Frame(int n = 1) { frames.Run(n); }
  // The source belongs to the new scene object, so the reference is good until that object is
  // destroyed.
  AudioSource& MakeSource(const std::string& name = "Speaker") {
    SceneObject& o = rt.CreateObject(name);
    return o.AddComponent<AudioSource>();
  }
  void WriteFile(const std::string& relative, const std::vector<unsigned char>& bytes) {
    // Makes the folders on the way too, as for "sounds/ui/click.wav".
    fs::create_directories((assets / relative).parent_path());
    std::ofstream out(assets / relative, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Not owned. It is of use only while the spy is the process backend, so a test that swaps
  // backends sets it to null.
  SpyBackend* backend = nullptr;
  fs::path assets;
  std::string oldAssets;
  Runtime rt;
  // Declared after rt because it is built from it, and members are initialised in this order.
  test::FrameDriver frames{rt};
};

TEST_F(AudioSourceTest, PlayUsesTheFieldsAsTheyAreThenAndEndsAfterTheClip) {
  AudioSource& s = MakeSource();
  s.clip = "shot";
  s.volume = 0.5f;
  s.pitch = 2.0f;
  s.outputAudioMixerGroup = "SFX";
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  // Setting the fields has played nothing; the single record comes from the Play call.
  ASSERT_EQ(backend->Plays().size(), 1u);
  const CapturedSound p = backend->Plays()[0];
  EXPECT_EQ(p.kind, CapturedSound::Kind::Play);
  EXPECT_EQ(p.clip, "shot");
  EXPECT_FLOAT_EQ(p.volume, 0.5f);
  EXPECT_FLOAT_EQ(p.pitch, 2.0f);
  EXPECT_FALSE(p.loop);
  EXPECT_EQ(p.group, "SFX");
  EXPECT_TRUE(s.isPlaying());
  // Twice as fast: it ends after half the clip's length.
  const float seconds = SoundBank::Get("shot")->Length() / 2.0f;
  // At 60 frames a second, rounded down and with 2 to spare. For a clip of 0.2 s at pitch 2, 0.1 s
  // is 6 frames and this is 8: still playing after 5, ended after 8.
  const int framesToEnd = static_cast<int>(seconds * 60.0f) + 2;
  Frame(framesToEnd - 3);
  EXPECT_TRUE(s.isPlaying());
  Frame(3);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ChangesReachAPlayingSourceOnItsNextUpdate) {
  AudioSource& s = MakeSource();
  s.clip = "win";
  s.loop = true;
  s.Play();
  // Run and cleared first, so that the list below holds only what the two changes cause.
  Frame();
  backend->calls.clear();
  s.volume = 0.25f;
  s.outputAudioMixerGroup = "Music";
  Frame();
  // Only the changed settings are sent; the untouched pitch is missing from the list.
  EXPECT_EQ(backend->calls, (std::vector<std::string>{"volume 0.250000", "group Music"}));
  Frame(3);
  EXPECT_EQ(backend->calls.size(), 2u) << "nothing is sent again while nothing changes";
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndOneShotsOverlap) {
  AudioSource& s = MakeSource();
  s.clip = "button";
  s.loop = true;
  s.volume = 0.8f;
  s.Play();
  // A clip object with a scale here, a name without one below; the missing scale counts as 1.
  s.PlayOneShot(SoundBank::Get("hit"), 0.5f);
  s.PlayOneShot("pickup");
  // Ten seconds of frames, many times the length of the button sound, so it is the loop that keeps
  // it playing.
  Frame(600);
  EXPECT_TRUE(s.isPlaying());
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  const auto& sounds = backend->Sounds();
  ASSERT_EQ(sounds.size(), 4u);
  EXPECT_EQ(sounds[1].kind, CapturedSound::Kind::OneShot);
  EXPECT_EQ(sounds[1].clip, "hit");
  EXPECT_FLOAT_EQ(sounds[1].volumeScale, 0.5f);
  // The source's volume and the one-shot's scale are recorded separately, not multiplied to 0.4.
  EXPECT_FLOAT_EQ(sounds[1].volume, 0.8f);
  EXPECT_EQ(sounds[2].clip, "pickup");
  EXPECT_FLOAT_EQ(sounds[2].volumeScale, 1.0f);
  EXPECT_EQ(sounds[3].kind, CapturedSound::Kind::Stop);
  // The Stop is recorded against the same backend source as the Play.
  EXPECT_EQ(sounds[0].source, sounds[3].source);

  // One-shots alone do not make the source "playing".
  AudioSource& other = MakeSource("Other");
  other.PlayOneShot("hit", 1.0f);
  EXPECT_FALSE(other.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWheneverTheSourceIsEnabled) {
  for (bool playOnAwake : {true, false}) {
    SCOPED_TRACE(playOnAwake);
    // Forgets the sounds of the earlier pass, so the counts start from zero for each setting.
    backend->Clear();
    const Json scene = Json::parse(R"({ "objects": [ { "name": "Music", "components": [
        { "type": "AudioSource", "clip": "win", "loop": true, "volume": 0.6, "pitch": 1.5,
          "outputAudioMixerGroup": "Music", "playOnAwake": )" + std::string(playOnAwake ? "true" : "false") +
                                   R"( } ] } ] })");
    LoadResult r = SceneLoader::LoadSceneJson(scene, "music.json", ".");
    ASSERT_TRUE(r.ok) << r.Message();
    auto* s = r.roots[0]->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    // No frame has run yet, so the sound starts while the scene is loading.
    EXPECT_EQ(s->isPlaying(), playOnAwake);
    if (playOnAwake) {
      ASSERT_EQ(backend->Plays().size(), 1u);
      EXPECT_EQ(backend->Plays()[0].clip, "win");
      EXPECT_FLOAT_EQ(backend->Plays()[0].pitch, 1.5f);
      EXPECT_EQ(backend->Plays()[0].group, "Music");
    } else {
      EXPECT_TRUE(backend->Plays().empty());
    }
    Frame();
    r.roots[0]->SetActive(false);
    EXPECT_FALSE(s->isPlaying()) << "deactivating stops the sound";
    // Enabling again starts the clip anew, giving two plays in all: one at loading and one here.
    // With playOnAwake off, neither happens.
    r.roots[0]->SetActive(true);
    EXPECT_EQ(s->isPlaying(), playOnAwake);
    EXPECT_EQ(backend->CountOf("win"), playOnAwake ? 2 : 0);
    // Removes the source before the next pass loads another with the same name.
    rt.DestroyImmediate(*r.roots[0]);
  }
}

TEST_F(AudioSourceTest, ASourceAddedInCodeWaitsForItsClip) {
  // As a sound registry does: add the source, then configure it.
  AudioSource& s = MakeSource();
  EXPECT_TRUE(backend->Plays().empty()) << "no clip yet: playOnAwake plays nothing";
  // 800 samples at 8000 a second are 0.1 s.
  auto clip = AudioClip::FromInt16("made-in-code", 1, 8000, std::vector<int16_t>(800, 1000));
  s.SetClip(clip);
  // SetClip copies the clip's name into the field. No generated sound or file has this name, so a
  // later lookup by it would lose the clip; the check after three frames guards against that.
  EXPECT_EQ(s.clip, "made-in-code");
  EXPECT_EQ(s.currentClip(), clip);
  s.Play();
  ASSERT_EQ(backend->Plays().size(), 1u);
  EXPECT_EQ(backend->Plays()[0].clip, "made-in-code");
  Frame(3);
  EXPECT_EQ(s.currentClip(), clip) << "a clip set from code is not looked up by name";
  // With the 3 frames above this makes 7, about 0.117 s, which is past the end of the clip.
  Frame(4);  // 0.1 s of clip
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ClipsFromWaveFiles) {
  Wave mono;
  mono.samples = Int16Data({0, 1000, -1000, 32767});
  WriteFile("sounds/beep.wav", mono.Bytes());
  Wave stereo8;
  stereo8.channels = 2;
  stereo8.bits = 8;
  stereo8.rate = 11025;
  // Two stereo frames of unsigned bytes, where 128 is silence: (128, 255) and (0, 128).
  stereo8.samples = {128, 255, 0, 128};
  WriteFile("sounds/ui/click.wav", stereo8.Bytes());
  Wave floats;
  floats.format = 3;
  floats.bits = 32;
  const float values[] = {0.5f, -0.25f};
  floats.samples.resize(sizeof values);
  // The bytes are copied as they lie in memory, which matches the file format on a little-endian
  // machine.
  std::memcpy(floats.samples.data(), values, sizeof values);
  // Written without an extension, so the name "soft" has to match the file as it stands, while
  // "beep" is found as beep.wav.
  WriteFile("sounds/soft", floats.Bytes());

  AudioSource& s = MakeSource();
  s.clip = "beep";
  // The clip is looked up from the field when asked for, with no Play or frame needed, so each
  // change of name below takes effect at once.
  auto beep = s.currentClip();
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->Channels(), 1);
  EXPECT_EQ(beep->SampleRate(), 22050);
  EXPECT_EQ(beep->Int16Samples(), (std::vector<int16_t>{0, 1000, -1000, 32767}));
  s.clip = "beep.wav";
  EXPECT_EQ(s.currentClip()->Int16Samples().size(), 4u);
  s.clip = "ui/click";
  auto click = s.currentClip();
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->Channels(), 2);
  EXPECT_EQ(click->FrameCount(), 2u);
  // 8-bit samples are widened as (value - 128) * 256: 255 gives 32512 and 0 gives -32768.
  EXPECT_EQ(click->Int16Samples(), (std::vector<int16_t>{0, 127 * 256, -128 * 256, 0}));
  s.clip = "soft";
  auto soft = s.currentClip();
  ASSERT_NE(soft, nullptr);
  EXPECT_EQ(soft->FloatSamples(), (std::vector<float>{0.5f, -0.25f}));
  s.clip = "beep";
  s.Play();
  EXPECT_EQ(backend->CountOf("beep"), 1);

  std::string error;
  // Compares pointers. The field has named other clips since the first lookup, and the file must
  // still give the same object.
  EXPECT_EQ(AudioSource::FindClip("beep", error), beep) << "sources share one clip per file";
}

TEST_F(AudioSourceTest, BrokenOrMissingClipsAreReportedNamingThem) {
  Wave truncated;
  truncated.samples = Int16Data({1, 2});
  // The header announces 104 bytes of samples where 4 follow.
  truncated.dataSizeExtra = 100;
  Wave notRiff;
  notRiff.riff = false;
  notRiff.samples = Int16Data({1, 2});
  Wave deep;
  deep.bits = 24;
  deep.samples = {1, 2, 3};
  Wave many;
  many.channels = 3;
  many.samples = Int16Data({1, 2, 3});
  // The header is valid but there are no samples, so the file can be parsed and it is making the
  // clip that fails.
  Wave empty;
  WriteFile("sounds/truncated.wav", truncated.Bytes());
  WriteFile("sounds/notriff.wav", notRiff.Bytes());
  WriteFile("sounds/deep.wav", deep.Bytes());
  WriteFile("sounds/many.wav", many.Bytes());
  WriteFile("sounds/empty.wav", empty.Bytes());
  WriteFile("sounds/text.wav", {'h', 'i'});
  Wave secret;
  secret.samples = Int16Data({5, 6});
  // A good file beside the sounds folder, not in it: "../secret" must be refused for where it
  // points, as its contents would play.
  WriteFile("secret.wav", secret.Bytes());
  struct Case {
    const char* clip;
    const char* fragment;
  };
  const Case cases[] = {
      {"truncated", "truncated.wav: chunk 'data' runs past the end of the file"},
      {"notriff", "notriff.wav: not a WAV file"},
      {"deep", "deep.wav: unsupported sample format (format 1, 24 bits)"},
      {"many", "many.wav: 3 channels"},
      {"empty", "empty.wav: the samples cannot be played"},
      {"text", "text.wav: not a WAV file"},
      {"nosuch", "no clip named \"nosuch\": not a generated sound (shot"},
      {"../secret", "no clip named \"../secret\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    // A log for each case, so the error count starts at zero.
    LogCapture log;
    AudioSource& s = MakeSource("Jukebox");
    s.clip = c.clip;
    s.Play();
    // Played a second time, then given a frame, to show that a failed lookup is not reported again
    // for the same name.
    s.Play();
    Frame();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(backend->Plays().empty());
    // The empty file gives two errors: one from AudioClip, which refuses a clip without samples,
    // and one from the source that asked for it.
    EXPECT_EQ(log.Count(LogLevel::Error), 1 + (std::string(c.clip) == "empty" ? 1 : 0)) << "reported once";
    EXPECT_TRUE(log.Contains(c.fragment)) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.Contains("AudioSource on /Jukebox"));

    // From data the same problem refuses the load.
    const Json scene = Json::parse(std::string(R"({ "objects": [ { "name": "Radio", "components": [
        { "type": "AudioSource", "clip": ")") + c.clip + R"(" } ] } ] })");
    LoadResult r = SceneLoader::LoadSceneJson(scene, "radio.json", ".");
    // A bad clip name in scene data fails the whole load, where the same name set from code only
    // leaves the source silent.
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.Message().find(c.fragment), std::string::npos) << r.Message();
    EXPECT_NE(r.Message().find("radio.json: /Radio: AudioSource: clip:"), std::string::npos) << r.Message();
    // Destroyed here so that the next case has the only Jukebox.
    rt.DestroyImmediate(s.gameObject());
  }
}

TEST_F(AudioSourceTest, DataValidationOfPitchAndVolume) {
  // Both values are out of range, but the load fails because of the pitch. The second scene keeps
  // the same volume with no bad pitch and must load.
  const Json scene = Json::parse(R"({ "objects": [ { "name": "Radio", "components": [
      { "type": "AudioSource", "clip": "hit", "pitch": 0, "volume": 1.5 } ] } ] })");
  LoadResult r = SceneLoader::LoadSceneJson(scene, "radio.json", ".");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.Message().find("pitch: 0.000000 must be above 0"), std::string::npos) << r.Message();
  const Json loud = Json::parse(R"({ "objects": [ { "name": "Radio", "components": [
      { "type": "AudioSource", "clip": "hit", "volume": 1.5, "playOnAwake": false } ] } ] })");
  // Created after the first load, so the warning found below comes from the second.
  LogCapture log;
  LoadResult ok = SceneLoader::LoadSceneJson(loud, "radio.json", ".");
  EXPECT_TRUE(ok.ok) << ok.Message();
  EXPECT_TRUE(log.Contains("volume: 1.500000 is outside 0..1")) << "a warning only";
}

TEST_F(AudioSourceTest, ASourceMovesToANewBackend) {
  AudioSource& s = MakeSource();
  s.clip = "lose";
  s.volume = 0.4f;
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  auto next = std::make_unique<CaptureBackend>();
  // The reference is taken before the move hands ownership to Audio; the object itself does not
  // move.
  CaptureBackend& second = *next;
  Audio::SetBackend(std::move(next));
  // The spy is no longer the process backend, so the fixture's pointer is cleared before anything
  // can use it.
  backend = nullptr;
  EXPECT_FALSE(s.isPlaying()) << "the old backend's sound is gone";
  s.Play();
  ASSERT_EQ(second.Plays().size(), 1u);
  EXPECT_EQ(second.Plays()[0].clip, "lose");
  // The volume has not changed since the first Play. Sending only changes would leave the new
  // source at its default of 1, so a new backend must cause everything to be sent again.
  EXPECT_FLOAT_EQ(second.Plays()[0].volume, 0.4f) << "every setting is sent to the new source";
  EXPECT_TRUE(s.isPlaying());
  // Asking isPlaying and calling Play after the swap have together made one source, not one each.
  EXPECT_EQ(second.SourceCount(), 1);
  rt.DestroyImmediate(s.gameObject());
  EXPECT_EQ(second.SourceCount(), 0) << "destroying the component releases the backend's source";
}

// Scene files and other data reach a component by these names, so renaming a field or an operation
// in the registration breaks this test even when the C++ code still builds.
TEST_F(AudioSourceTest, RegisteredWithItsDesignerFields) {
  const ComponentType* type = ComponentRegistry::Find("AudioSource");
  ASSERT_NE(type, nullptr);
  for (const char* f : {"clip", "loop", "volume", "pitch", "outputAudioMixerGroup", "playOnAwake"})
    EXPECT_NE(type->FindField(f), nullptr) << f;
  for (const char* op : {"Play", "Stop", "PlayOneShot"}) EXPECT_NE(type->FindOperation(op), nullptr) << op;
}

}  // namespace
