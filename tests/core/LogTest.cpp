// The log file of --log: what cannot be written is said, and nothing waits on it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

using namespace eng;

TEST(LogFile, WhatCannotBeWrittenIsRefusedOrSaidOnceWithoutWaiting) {
  const auto folder = std::filesystem::temp_directory_path() / ("throng-log-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const std::string& path : {folder.string(), fifo, (folder / "no" / "such" / "folder.log").string()}) {
    SCOPED_TRACE(path);
    std::string why;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Log::SetFile(path, &why));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(why.empty());
  }

  // A device that takes the file but fails every write: one line on the console, then the console only.
  ASSERT_TRUE(Log::SetFile("/dev/full"));
  testing::internal::CaptureStderr();
  Log::Info("first");
  Log::Info("second");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write the log file '/dev/full'"), std::string::npos) << err;
  EXPECT_EQ(err.find("cannot write", err.find("cannot write") + 1), std::string::npos) << err;

  // A good file gets every line.
  const std::string good = (folder / "run.log").string();
  ASSERT_TRUE(Log::SetFile(good));
  Log::Warning("kept");
  std::ifstream in(good);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "warning: kept\n");
  ASSERT_TRUE(Log::SetFile("/dev/null"));
  std::filesystem::remove_all(folder);
}
