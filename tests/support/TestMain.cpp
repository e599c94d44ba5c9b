#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through LogCapture; keep the console quiet unless asked.
  if (!std::getenv("THRONG_TEST_LOG")) eng::Log::SetConsoleEnabled(false);
  // Never touch the player's own settings: every test process gets a data folder of its own.
  std::string folder = (std::filesystem::temp_directory_path() / "throng-test-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  setenv("THRONG_DATA_DIR", folder.c_str(), 1);
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return result;
}
