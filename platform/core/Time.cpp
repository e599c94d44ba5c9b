/*
 * Keeps two clocks in one shared state that the frame driver advances once a frame and the getters
 * read.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace eng {
namespace {
struct TimeState {
  double dt = 0.0;
  double time = 0.0;
  float fixed = 0.02f;
  long long frame = 0;
  bool inFixed = false;
  double unscaledTime = 0.0;
};
TimeState& S() {
  static TimeState s;
  return s;
}
}  // namespace

float Time::deltaTime() { return static_cast<float>(S().dt); }
float Time::fixedDeltaTime() { return S().fixed; }
float Time::time() { return static_cast<float>(S().time); }
double Time::timeAsDouble() { return S().time; }
long long Time::frameCount() { return S().frame; }
double Time::unscaledTimeAsDouble() { return S().unscaledTime; }
bool Time::inFixedStep() { return S().inFixed; }

void Time::BeginFrame(double dt, bool standStill) {
  dt = std::clamp(dt, 0.0, kMaxDeltaTime);
  S().unscaledTime += dt;
  // Both clocks start from the clamped dt: a 0.5 s hitch moves each by 0.1. Standing still zeroes
  // only the game's share, and the frame count still rises.
  S().dt = standStill ? 0.0 : dt;
  S().time += S().dt;
  S().frame += 1;
}
// A zero, negative or NaN step falls back to the default.
void Time::SetFixedDeltaTime(float step) { S().fixed = step > 0.0f ? step : 0.02f; }
void Time::SetInFixedStep(bool inside) { S().inFixed = inside; }
void Time::Reset() { S() = TimeState{}; }

}  // namespace eng
