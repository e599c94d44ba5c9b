#pragma once
namespace eng {
// Parses the command line and runs the chosen frontend; returns the process exit code.
int RunFromCommandLine(int argc, char** argv);
}  // namespace eng
