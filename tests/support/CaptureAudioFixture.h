#pragma once
// A runtime whose sounds go to the capture backend, so a test can read what was played and mixed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/Audio.h"
#include "platform/audio/CaptureBackend.h"
#include "platform/scene/Runtime.h"

namespace eng::test {

struct CaptureAudioFixture : ::testing::Test {
  CaptureBackend* capture = nullptr;
  std::unique_ptr<Runtime> rt;
  void SetUp() override {
    auto backend = std::make_unique<CaptureBackend>();
    capture = backend.get();
    Audio::SetBackend(std::move(backend));
    rt = std::make_unique<Runtime>();
  }
  void TearDown() override {
    rt.reset();
    Audio::Shutdown();
  }
};

}  // namespace eng::test
