/*
 * Pointer calls only store a state; Run hands that state to Input before each frame, so a press or
 * move has no effect until the next frame runs. The other run methods and Drag all go through Run.
 */
#include "support/FrameDriver.h"

#include <cmath>

#include "platform/scene/Input.h"

namespace eng::test {

void FrameDriver::Run(int frames) {
  for (int i = 0; i < frames; ++i) {
    Input::Feed(_down, _x, _y);
    _rt.Frame(_dt);
  }
}

bool FrameDriver::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Run(1);
  }
  return done();
}

// The tiny subtraction stops a rounding error from adding a frame: 2 s at 1/60 s gives 120, not
// 121.
void FrameDriver::RunSeconds(double seconds) { Run(static_cast<int>(std::ceil(seconds / _dt - 1e-9))); }

void FrameDriver::PointerDown(float x, float y) {
  _down = true;
  _x = x;
  _y = y;
}
void FrameDriver::PointerMove(float x, float y) {
  _x = x;
  _y = y;
}
void FrameDriver::PointerUp() { _down = false; }

void FrameDriver::Drag(float x0, float x1, int frames, float y) {
  PointerDown(x0, y);
  Run(1);
  for (int i = 1; i <= frames; ++i) {
    PointerMove(x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(frames), y);
    Run(1);
  }
  PointerUp();
  Run(1);
}

std::string SourcePath(const std::string& relative) { return std::string(THRONG_SOURCE_DIR) + "/" + relative; }

}  // namespace eng::test
