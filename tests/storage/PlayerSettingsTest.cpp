// The player's settings over the settings file: defaults, ranges, what a damaged entry plays as, and that
// nothing else in the file is lost over it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/PlayerSettings.h"
#include "storage/StorageTestFolder.h"

using namespace eng;
using storage_test::DataFolderTest;

namespace {

class PlayerSettingsTest : public DataFolderTest {};

TEST_F(PlayerSettingsTest, AbsentKeysAreTheirDefaults) {
  for (const char* key : {"SoundOn", "MusicOn", "VibrationOn"}) EXPECT_EQ(PlayerSettings::Get(key), 1) << key;
  EXPECT_EQ(PlayerSettings::SteerSensitivity(), 100);
  EXPECT_FALSE(PlayerSettings::ReducedMotion());
  EXPECT_FALSE(PlayerSettings::ColourBlindPalette());
}

TEST_F(PlayerSettingsTest, SetKeepsTheRangeWritesThroughAndTellsListeners) {
  int told = 0;
  const int sub = PlayerSettings::playerSettingsChanged.Subscribe([&] { ++told; });
  EXPECT_TRUE(PlayerSettings::Set("SteerSensitivity", 500));
  EXPECT_EQ(PlayerSettings::SteerSensitivity(), 200);
  EXPECT_TRUE(PlayerSettings::Set("SteerSensitivity", 10));
  EXPECT_EQ(PlayerSettings::SteerSensitivity(), 50);
  EXPECT_TRUE(PlayerSettings::Set("ReducedMotion", 1));
  EXPECT_EQ(told, 3);
  // On disk at once: what a new process reads.
  const nlohmann::json file = nlohmann::json::parse(storage_test::ReadFile(SettingsFile()));
  EXPECT_EQ(file["SteerSensitivity"], 50);
  EXPECT_EQ(file["ReducedMotion"], 1);
  {
    LogCapture log;
    EXPECT_FALSE(PlayerSettings::Set("Loudness", 1));
    EXPECT_TRUE(log.Contains("\"Loudness\" is not a player setting"));
  }
  EXPECT_EQ(told, 3);
  PlayerSettings::playerSettingsChanged.Unsubscribe(sub);
}

TEST_F(PlayerSettingsTest, AValueWrittenBehindItsBackIsReadAgain) {
  EXPECT_TRUE(PlayerSettings::SoundOn());
  SettingsStore::SetInt("SoundOn", 0);
  EXPECT_FALSE(PlayerSettings::SoundOn());
  storage_test::WriteFile(SettingsFile(), R"({"SoundOn": 1, "ColourBlindPalette": 1})");
  SettingsStore::Reload();
  EXPECT_TRUE(PlayerSettings::SoundOn());
  EXPECT_TRUE(PlayerSettings::ColourBlindPalette());
}

// Each broken entry plays as its default with a warning naming it; every other entry keeps its value, and
// the file keeps the broken ones as they were when another setting is written.
TEST_F(PlayerSettingsTest, ABrokenEntryFallsBackToItsDefaultAndKeepsEveryOtherEntry) {
  struct Case {
    const char* key;
    const char* stored;  // JSON text
    int expected;
    const char* warning;
  };
  const Case cases[] = {
      {"SoundOn", "\"loud\"", 1, "\"SoundOn\" holds a string"},
      {"MusicOn", "7", 1, "\"MusicOn\" is 7, outside 0..1"},
      {"VibrationOn", "-1", 1, "\"VibrationOn\" is -1, outside 0..1"},
      {"SteerSensitivity", "5000", 100, "\"SteerSensitivity\" is 5000, outside 50..200"},
      {"ReducedMotion", "1.5", 0, "\"ReducedMotion\" holds a float"},
      {"ColourBlindPalette", "[1]", 0, "\"ColourBlindPalette\" holds array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The other five are good, and not their defaults; the level and an ad setting ride along.
    std::string text = "{\"Level\": 12, \"RewardAdUnitID\": \"unit-7\"";
    for (const Case& other : cases) {
      if (&other == &c) continue;
      const int good = std::string(other.key) == "SteerSensitivity" ? 150 : (other.expected ? 0 : 1);
      text += ", \"" + std::string(other.key) + "\": " + std::to_string(good);
    }
    text += ", \"" + std::string(c.key) + "\": " + c.stored + "}";
    storage_test::WriteFile(SettingsFile(), text);
    LogCapture log;
    SettingsStore::Reload();
    EXPECT_EQ(PlayerSettings::Get(c.key), c.expected);
    EXPECT_TRUE(log.Contains(c.warning)) << testing::PrintToString(log.Texts());
    for (const Case& other : cases) {
      if (&other == &c) continue;
      const int good = std::string(other.key) == "SteerSensitivity" ? 150 : (other.expected ? 0 : 1);
      EXPECT_EQ(PlayerSettings::Get(other.key), good) << other.key;
    }
    EXPECT_EQ(SettingsStore::GetInt("Level"), 12);
    EXPECT_EQ(SettingsStore::GetString("RewardAdUnitID"), "unit-7");
    // Read once per reading of the store, not on every use.
    const int warnings = log.Count(LogLevel::Warning) + log.Count(LogLevel::Error);
    for (int i = 0; i < 5; ++i) PlayerSettings::Get(c.key);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), warnings);

    // Another setting written: the broken entry is still in the file as it was.
    const char* other = std::string(c.key) == "SoundOn" ? "MusicOn" : "SoundOn";
    PlayerSettings::Set(other, 1);
    const nlohmann::json file = nlohmann::json::parse(storage_test::ReadFile(SettingsFile()));
    EXPECT_EQ(file[c.key], nlohmann::json::parse(c.stored));
    EXPECT_EQ(file["Level"], 12);
  }
}

}  // namespace
