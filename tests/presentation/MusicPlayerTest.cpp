// The music loop: through the "music" group, and off the moment the player's "MusicOn" is 0.
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/CaptureBackend.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "presentation/MusicPlayer.h"
#include "support/CaptureAudioFixture.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

struct MusicFixture : test::CaptureAudioFixture {
  void TearDown() override {
    // The setting is removed by key here so that a 0 written by one test is not left for the next
    // to start from.
    CaptureAudioFixture::TearDown();
    SettingsStore::DeleteKey(MusicPlayer::kMusicOnKey);
  }
  MusicPlayer& Make() {
    auto& m = rt->CreateObject("Music").AddComponent<MusicPlayer>();
    // Set before any frame runs, so tests can expect music within their first frames.
    m.startDelay = 0.0f;
    return m;
  }
};

TEST_F(MusicFixture, LoopsThroughTheMusicGroupAndStopsTheFrameItIsTurnedOff) {
  MusicPlayer& music = Make();
  test::FrameDriver frames(*rt);
  frames.Run(2);
  ASSERT_TRUE(music.isPlaying());
  const auto plays = capture->Plays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "music");
  EXPECT_EQ(plays[0].group, "music");
  EXPECT_TRUE(plays[0].loop);
  frames.RunSeconds(10.0);  // longer than the loop: still the one play
  EXPECT_EQ(capture->Plays().size(), 1u);

  SettingsStore::SetInt(MusicPlayer::kMusicOnKey, 0);
  frames.Run(1);
  EXPECT_FALSE(music.isPlaying());
  // Starts and stops share this list, so its last entry shows the stop was the latest thing sent
  // to the backend.
  EXPECT_EQ(capture->Sounds().back().kind, CapturedSound::Kind::Stop);
  frames.RunSeconds(2.0);
  EXPECT_EQ(capture->Plays().size(), 1u) << "music came back while turned off";

  SettingsStore::SetInt(MusicPlayer::kMusicOnKey, 1);
  frames.Run(1);
  EXPECT_TRUE(music.isPlaying());
  // The count includes the play already stopped: one from the start plus one for switching back on
  // makes two.
  EXPECT_EQ(capture->Plays().size(), 2u);
}

TEST_F(MusicFixture, OffFromTheStartNeverPlays) {
  // Written before the player exists, so no frame sees the music switched on.
  SettingsStore::SetInt(MusicPlayer::kMusicOnKey, 0);
  MusicPlayer& music = Make();
  test::FrameDriver(*rt).RunSeconds(3.0);
  EXPECT_FALSE(music.isPlaying());
  // An empty list also rules out a brief start followed by a stop, which isPlaying() alone would
  // miss.
  EXPECT_TRUE(capture->Plays().empty());
}

}  // namespace
