/*
 * Steps a new runtime through one frame and checks that a plain root object is active afterwards.
 */
#include <gtest/gtest.h>

#include "platform/scene/Runtime.h"

TEST(Smoke, RuntimeRuns) {
  eng::Runtime rt;
  auto& o = rt.CreateObject("A");
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(o.activeInHierarchy());
}
