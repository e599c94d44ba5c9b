#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/core/Log.h"
#include "platform/storage/MemorySettingsBackend.h"
#include "storage/StorageTestFolder.h"

using eng::LogCapture;
using eng::LogLevel;
using eng::SettingsStore;
using storage_test::FolderEntries;
using storage_test::ReadFile;
using storage_test::WriteFile;

namespace {

class SettingsStoreTest : public storage_test::DataFolderTest {};

// Runs `body` in a forked child that ends with _exit: no destructors, no Save, like a killed game.
int RunInChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(10);  // never outlive a parent that died
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsStoreTest, ValuesAndDefaults) {
  EXPECT_EQ(SettingsStore::GetInt("Level", 1), 1);
  EXPECT_EQ(SettingsStore::GetString("BannerAdUnitID", "none"), "none");
  EXPECT_FALSE(SettingsStore::HasKey("Level"));

  SettingsStore::SetInt("Level", 12);
  SettingsStore::SetInt("Negative", -7);
  SettingsStore::SetString("BannerAdUnitID", "ca-app-pub/1 \"quoted\" é");
  SettingsStore::SetString("Empty", "");
  EXPECT_EQ(SettingsStore::GetInt("Level", 1), 12);
  EXPECT_EQ(SettingsStore::GetInt("Negative"), -7);
  EXPECT_EQ(SettingsStore::GetString("BannerAdUnitID"), "ca-app-pub/1 \"quoted\" é");
  EXPECT_TRUE(SettingsStore::HasKey("Empty"));
  EXPECT_EQ(SettingsStore::GetString("Empty", "default"), "");

  // The file is plain JSON that a person can read and fix.
  const auto onDisk = nlohmann::json::parse(ReadFile(SettingsFile()));
  EXPECT_EQ(onDisk, nlohmann::json({{"Level", 12},
                                    {"Negative", -7},
                                    {"BannerAdUnitID", "ca-app-pub/1 \"quoted\" é"},
                                    {"Empty", ""}}));

  SettingsStore::DeleteKey("Level");
  EXPECT_FALSE(SettingsStore::HasKey("Level"));
  EXPECT_EQ(SettingsStore::GetInt("Level", 3), 3);
  SettingsStore::Reload();
  EXPECT_FALSE(SettingsStore::HasKey("Level"));
  EXPECT_EQ(SettingsStore::GetInt("Negative"), -7);

  SettingsStore::DeleteAll();
  SettingsStore::Reload();
  EXPECT_TRUE(SettingsStore::Keys().empty());
}

TEST_F(SettingsStoreTest, RewritingTheSameValueLeavesTheFileAlone) {
  SettingsStore::SetInt("Level", 4);
  SettingsStore::SetString("Name", "n");
  struct stat before, after;
  ASSERT_EQ(::stat(SettingsFile().c_str(), &before), 0);
  SettingsStore::SetInt("Level", 4);
  SettingsStore::SetString("Name", "n");
  ASSERT_EQ(::stat(SettingsFile().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  // Same text but the other type is a change.
  SettingsStore::SetString("Level", "4");
  ASSERT_EQ(::stat(SettingsFile().c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
}

TEST_F(SettingsStoreTest, ReadingAKeyAsTheOtherTypeGivesTheDefaultWithAWarning) {
  SettingsStore::SetString("Level", "twelve");
  SettingsStore::SetInt("Name", 4);
  LogCapture log;
  EXPECT_EQ(SettingsStore::GetInt("Level", 9), 9);
  EXPECT_EQ(SettingsStore::GetString("Name", "x"), "x");
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_TRUE(log.Contains("\"Level\"")) << testing::PrintToString(log.Texts());
  EXPECT_TRUE(log.Contains("\"Name\""));
  // A Set of the other type replaces the value.
  SettingsStore::SetInt("Level", 2);
  EXPECT_EQ(SettingsStore::GetInt("Level", 9), 2);
}

TEST_F(SettingsStoreTest, ValuesSurviveANewProcessWithoutAnExplicitSave) {
  SettingsStore::SetInt("Level", 1);
  const int rc = RunInChild([] {
    SettingsStore::SetInt("Level", 7);
    SettingsStore::SetString("BannerAdUnitID", "unit-42");
    SettingsStore::SetInt("Scratch", 1);
    SettingsStore::DeleteKey("Scratch");
    return 0;
  });
  ASSERT_EQ(rc, 0);
  // This process still has its old map until it reads the disk again.
  EXPECT_EQ(SettingsStore::GetInt("Level"), 1);
  SettingsStore::Reload();
  EXPECT_EQ(SettingsStore::GetInt("Level"), 7);
  EXPECT_EQ(SettingsStore::GetString("BannerAdUnitID"), "unit-42");
  EXPECT_FALSE(SettingsStore::HasKey("Scratch"));

  // And the other way: a fresh child reads what this one wrote.
  SettingsStore::SetInt("Level", 8);
  EXPECT_EQ(RunInChild([] {
              SettingsStore::Reload();
              return SettingsStore::GetInt("Level", -1);
            }),
            8);
}

// A writer killed at any moment leaves the old or the new file: never a broken one, never a mix.
TEST_F(SettingsStoreTest, WriterKilledAtRandomMomentsLeavesOldOrNewFile) {
  // Big enough that a kill often lands inside a write.
  const std::string pad(96 * 1024, 'p');
  SettingsStore::SetString("Echo", "0:" + pad);
  SettingsStore::SetInt("Counter", 0);

  // Spread kills over a few writes' time, whatever this disk's speed.
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) SettingsStore::SetString("Probe", std::to_string(i) + pad);
  SettingsStore::DeleteKey("Probe");
  const auto writeUs = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - t0)
                           .count() / 6;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<long> delayUs(0, 4 * writeUs + 500);

  const auto start = std::chrono::steady_clock::now();
  int rounds = 0, advanced = 0, lastCounter = 0;
  for (; rounds < 150 && std::chrono::steady_clock::now() - start < std::chrono::seconds(7); ++rounds) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      ::alarm(10);
      SettingsStore::Reload();
      int v = SettingsStore::GetInt("Counter", -1000);
      (void)!::write(ready[1], "r", 1);
      for (int i = 0; i < 100000; ++i) {
        ++v;
        SettingsStore::SetString("Echo", std::to_string(v) + ":" + pad);
        SettingsStore::SetInt("Counter", v);
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed";

    LogCapture log;
    SettingsStore::Reload();
    ASSERT_EQ(log.Count(LogLevel::Error), 0) << "round " << rounds << ": " << testing::PrintToString(log.Texts());
    const int counter = SettingsStore::GetInt("Counter", -1);
    const std::string echo = SettingsStore::GetString("Echo");
    ASSERT_GE(counter, lastCounter) << "round " << rounds << " went back to an older file";
    // Echo is written just before Counter, so a whole file holds Echo = Counter or Counter + 1.
    const int echoed = std::stoi(echo.substr(0, echo.find(':')));
    ASSERT_TRUE(echoed == counter || echoed == counter + 1) << echoed << " vs " << counter;
    ASSERT_EQ(echo.substr(echo.find(':') + 1), pad);
    advanced += counter > lastCounter ? 1 : 0;
    lastCounter = counter;
  }
  // The kills must have landed among writes, or nothing was tested.
  EXPECT_GE(advanced, rounds / 10) << "rounds " << rounds;
  // Killed writers' temporaries are swept at load; nothing broken was found.
  EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, BrokenFileIsLoggedKeptAsideAndDefaultsUsed) {
  struct Case {
    const char* name;
    std::string text;
    const char* what;
  };
  const std::vector<Case> cases = {
      {"truncated JSON", R"({"Level": 3, "Name": "ab)", "bad JSON"},
      {"empty file", "", "bad JSON"},
      {"binary junk", std::string("\x00\xff\x13", 3), "bad JSON"},
      {"array at the top", "[1, 2]", "top level is array"},
      {"string at the top", R"("Level")", "top level is string"},
      {"number beyond the double range", R"({"Level": 1e400})", "line 1, column 11"},
      {"nested too deep", std::string(5000, '[') + std::string(5000, ']'), "nested deeper than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : std::filesystem::directory_iterator(Folder())) std::filesystem::remove(e.path());
    WriteFile(SettingsFile(), c.text);

    LogCapture log;
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt("Level", 42), 42);
    EXPECT_FALSE(SettingsStore::HasKey("Level"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << testing::PrintToString(log.Texts());
    const std::string line = log.Lines().front().text;
    EXPECT_NE(line.find(SettingsFile()), std::string::npos) << line;
    EXPECT_NE(line.find(c.what), std::string::npos) << line;

    // The broken file is kept byte for byte under a new name, and nothing else is left behind.
    const auto entries = FolderEntries(Folder());
    ASSERT_EQ(entries.size(), 1u) << testing::PrintToString(entries);
    EXPECT_EQ(entries[0].rfind("settings.json.broken-", 0), 0u) << entries[0];
    EXPECT_EQ(ReadFile(Folder() + "/" + entries[0]), c.text);
    EXPECT_NE(line.find(entries[0]), std::string::npos) << line;

    // Saving afterwards makes a good file and leaves the kept copy alone.
    SettingsStore::SetInt("Level", 5);
    log.Clear();
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt("Level"), 5);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(FolderEntries(Folder()).size(), 2u);
    EXPECT_EQ(ReadFile(Folder() + "/" + entries[0]), c.text);
  }
}

// One entry the game cannot read must not cost the others (the level above all): it is logged, left out of
// the map and written back untouched with the next save.
TEST_F(SettingsStoreTest, UnreadableEntriesAreSetAsideAndTheOthersKept) {
  struct Case {
    const char* name;
    const char* entry;
    const char* what;
  };
  const std::vector<Case> cases = {
      {"float", R"("Volume": 0.5)", R"(key "Volume" holds a float)"},
      {"bool", R"("Volume": true)", R"(key "Volume" holds boolean)"},
      {"null", R"("Volume": null)", R"(key "Volume" holds null)"},
      {"list", R"("Volume": [1, 2])", R"(key "Volume" holds array)"},
      {"object", R"("Volume": {"v": 1})", R"(key "Volume" holds object)"},
      {"int out of range", R"("Volume": 4294967296)", "outside the int range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : std::filesystem::directory_iterator(Folder())) std::filesystem::remove(e.path());
    WriteFile(SettingsFile(), std::string(R"({"Level": 5, )") + c.entry + R"(, "Name": "ab"})");

    LogCapture log;
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt("Level", 1), 5);
    EXPECT_EQ(SettingsStore::GetString("Name"), "ab");
    EXPECT_FALSE(SettingsStore::HasKey("Volume"));
    EXPECT_EQ(SettingsStore::GetInt("Volume", 9), 9);
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << testing::PrintToString(log.Texts());
    const std::string line = log.Lines().front().text;
    EXPECT_NE(line.find(SettingsFile()), std::string::npos) << line;
    EXPECT_NE(line.find(c.what), std::string::npos) << line;
    EXPECT_EQ(FolderEntries(Folder()).size(), 1u);

    // The next save keeps the set-aside entry as it was; setting the key replaces it.
    SettingsStore::SetInt("Level", 6);
    const std::string entryKey = "Volume";
    const auto written = nlohmann::json::parse(ReadFile(SettingsFile()));
    EXPECT_EQ(written["Level"], 6);
    EXPECT_EQ(written["Volume"], nlohmann::json::parse(std::string("{") + c.entry + "}")["Volume"]);
    SettingsStore::SetInt(entryKey, 3);
    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt(entryKey), 3);
  }
}

TEST_F(SettingsStoreTest, SecondBrokenFileInTheSameSecondGetsItsOwnCopy) {
  WriteFile(SettingsFile(), "{bad one");
  SettingsStore::Reload();
  WriteFile(SettingsFile(), "{bad two");
  SettingsStore::Reload();
  std::vector<std::string> kept;
  for (const auto& name : FolderEntries(Folder())) kept.push_back(ReadFile(Folder() + "/" + name));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"{bad one", "{bad two"}));
}

TEST_F(SettingsStoreTest, FailedWriteKeepsValuesAndIsLoggedOnceUntilASaveWorks) {
  // A plain file where the data folder should be: every write fails.
  const std::string blocked = Folder() + "/blocked";
  WriteFile(blocked, "not a folder");
  SettingsStore::SetFolder(blocked + "/throng");
  LogCapture log;
  SettingsStore::SetInt("Level", 4);
  SettingsStore::SetString("Name", "kept");
  SettingsStore::SetInt("Level", 5);
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << testing::PrintToString(log.Texts());
  EXPECT_TRUE(log.Contains(blocked + "/throng/settings.json"));
  EXPECT_EQ(SettingsStore::GetInt("Level"), 5);

  std::filesystem::remove(blocked);
  EXPECT_TRUE(SettingsStore::Save());
  SettingsStore::Reload();
  EXPECT_EQ(SettingsStore::GetInt("Level"), 5);
  EXPECT_EQ(SettingsStore::GetString("Name"), "kept");
}

TEST_F(SettingsStoreTest, TemporariesOfDeadWritersAreSweptAndLiveOnesKept) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string deadTemp = SettingsFile() + ".tmp-" + std::to_string(dead) + "-0";
  const std::string liveTemp = SettingsFile() + ".tmp-" + std::to_string(::getppid()) + "-0";
  WriteFile(deadTemp, "{\"Level\": 9");
  WriteFile(liveTemp, "{\"Level\": 9");
  SettingsStore::SetInt("Level", 1);
  SettingsStore::Reload();
  EXPECT_FALSE(std::filesystem::exists(deadTemp));
  EXPECT_TRUE(std::filesystem::exists(liveTemp));
  EXPECT_EQ(SettingsStore::GetInt("Level"), 1);
}

TEST(SettingsStoreMemoryTest, MemoryBackendKeepsFilesUntouchedAndHandlesBrokenText) {
  auto backend = std::make_unique<eng::MemorySettingsBackend>("{\"Level\": \"x\"");
  eng::MemorySettingsBackend* memory = backend.get();
  LogCapture log;
  SettingsStore::SetBackend(std::move(backend));
  EXPECT_EQ(SettingsStore::GetInt("Level", 1), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  ASSERT_TRUE(memory->Broken().has_value());
  EXPECT_EQ(*memory->Broken(), "{\"Level\": \"x\"");
  SettingsStore::SetInt("Level", 3);
  EXPECT_EQ(nlohmann::json::parse(memory->Text().value()), nlohmann::json({{"Level", 3}}));
  EXPECT_EQ(SettingsStore::Where(), "memory");
  SettingsStore::UseMemory();
}

}  // namespace

// A FIFO or a device in the settings file's place must not hold up the start: it is refused at once.
TEST_F(SettingsStoreTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0644), 0);
  LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  SettingsStore::Reload();
  EXPECT_EQ(SettingsStore::GetInt("Level", 1), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(log.Contains("not a regular file")) << testing::PrintToString(log.Texts());
  SettingsStore::SetInt("Level", 4);
  SettingsStore::Reload();
  EXPECT_EQ(SettingsStore::GetInt("Level"), 4);
}
