#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through LogCapture; keep the console quiet unless asked.
  if (!std::getenv("THRONG_TEST_LOG")) eng::Log::SetConsoleEnabled(false);
  return RUN_ALL_TESTS();
}
