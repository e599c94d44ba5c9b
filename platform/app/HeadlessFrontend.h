#pragma once
#include "platform/app/Options.h"

namespace eng {
// Runs the game without a window: fixed frame time, scripted or bot input, seeded randomness.
int RunHeadless(const Options& options);
// The scene a run starts with: --scene, or the default start scene in the assets folder.
std::string StartScenePath(const Options& options);
// Seeds the generator, opens the log file, points services at the options. False with a message on error.
bool PrepareServices(const Options& options);
}  // namespace eng
