#pragma once
// Drives the engine's frame from tests: N frames at a fixed frame time, with scripted pointer input.
#include <functional>
#include <string>

#include "platform/scene/Runtime.h"

namespace eng::test {

class FrameDriver {
 public:
  explicit FrameDriver(Runtime& runtime, double dt = 1.0 / 60.0) : _rt(runtime), _dt(dt) {}

  void Run(int frames);
  // Runs frames until `done` holds or `maxFrames` ran; returns whether `done` held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  void RunSeconds(double seconds);

  // Pointer script: the state fed before each coming frame.
  void PointerDown(float x, float y = 0.0f);
  void PointerMove(float x, float y = 0.0f);
  void PointerUp();
  // Press at x0, move to x1 over `frames` frames while held, release.
  void Drag(float x0, float x1, int frames, float y = 100.0f);

  double dt() const { return _dt; }
  void SetDt(double dt) { _dt = dt; }

 private:
  Runtime& _rt;
  double _dt;
  bool _down = false;
  float _x = 0.0f, _y = 0.0f;
};

// Absolute path of a file in the source tree (tests/fixtures/..., assets/...).
std::string SourcePath(const std::string& relative);

}  // namespace eng::test
