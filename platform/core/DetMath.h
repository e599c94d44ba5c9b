#pragma once
// The engine's own trigonometry, and a float-to-text that every build writes the same way.
//
// The C libraries disagree in the last bit (glibc on the desktop, the WebAssembly build's musl), and one bit
// is enough for a seeded level to end differently in the browser. These are made of + - * / and sqrt in
// double precision only, which IEEE 754 fixes exactly, so they give the same float everywhere. Arguments are
// reduced exactly against 2/pi, so large angles stay right; results are within about an ulp of the true value.
// Simulation code calls these; the renderer and the tone synthesis may keep std::.
#include <string>

namespace eng {

float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
float Asin(float v);  // NaN outside [-1, 1]
float Acos(float v);  // NaN outside [-1, 1]
float Atan(float v);
float Atan2(float y, float x);  // std::atan2's quadrants, signed zeros and infinities
float Exp(float x);             // 0 below about -104, infinity above about 88.7, NaN for NaN

// The share of the way to a target that smoothing at `rate` (per second) closes in `dt` seconds,
// 1 - e^(-rate x dt): frames of any length add up to the same motion, where rate x dt would close more of it
// in fewer, longer frames.
float SmoothingStep(float rate, float dt);

// The shortest text that reads back as the same float, chosen as std::to_chars(float) chooses it (fixed or
// scientific, whichever is shorter; fixed on a tie): "50", "0.1", "1e+10", "-0", "inf", "nan".
std::string ShortestText(float v);

}  // namespace eng
