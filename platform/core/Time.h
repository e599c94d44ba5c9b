#pragma once
// Frame time and game time as the frame driver sets them, and the unscaled clock beside them. Game time is kept in
// double so long sessions do not drift; readers get floats as the game's maths expects.
namespace eng {

class Time {
 public:
  static float deltaTime();       // this frame's duration, clamped to 0.1 s
  static float fixedDeltaTime();  // fixed simulation step (0.02 s)
  static float time();            // game time at the start of this frame
  static double timeAsDouble();
  static long long frameCount();
  // The clock of things outside the game (ad kits): it runs on while the game stands still.
  static double unscaledTimeAsDouble();
  static bool inFixedStep();

  // Frame driver only.
  // `standStill`: the game stands still this frame (something covers the screen): dt is 0, game time stays.
  static void BeginFrame(double dt, bool standStill = false);
  static void SetFixedDeltaTime(float step);
  static void SetInFixedStep(bool inside);
  static void Reset();

  static constexpr double kMaxDeltaTime = 0.1;
};

}  // namespace eng
