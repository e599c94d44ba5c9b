/*
 * Hands the process arguments to RunFromCommandLine and returns its result as the exit code.
 */
#include "platform/app/CommandLine.h"

int main(int argc, char** argv) { return eng::RunFromCommandLine(argc, argv); }
