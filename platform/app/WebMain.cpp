/*
 * Hands control to the page start-up and returns its result as the exit code.
 */
#include "platform/app/WebFrontend.h"

int main() { return eng::RunWebPage(); }
