#pragma once
// Runs gnuplot on a script as a child process, with no shell in between.
#include <string>

// True when gnuplot ran the script and exited 0; otherwise `error` is one line saying why.
[[nodiscard]] bool RunGnuplot(const std::string& dir, const std::string& script, std::string& error);
