#pragma once
// Drives the real game from a script of JSON lines (a file, or standard input with "-"): pointer, keys,
// frames, setup commands, state dumps and screenshots. Each output line is flushed.
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

// Runs the script to its end (or a quit command); the game then quits as the app would.
int RunScript(std::istream& in, std::ostream& out);

// The state line of a dump.
nlohmann::ordered_json DumpState();
