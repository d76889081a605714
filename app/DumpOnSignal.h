#pragma once
// A run without a script (a window) is driven from outside: each SIGUSR1 appends one dump line to a file at
// the end of the next frame, so whatever sends the signal can wait for the line and read the state.
#include <string>

void InstallDumpOnSignal(const std::string& path);
