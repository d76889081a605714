#pragma once
// Drives the real game from a script of JSON lines (a file, or standard input with "-"): pointer, keys,
// frames, setup commands, state dumps and screenshots. Each output line is flushed.
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

// Limits of one command: an hour of frames at most.
inline constexpr int kMaxFramesPerCommand = 60 * 60 * 60;
inline constexpr float kMaxWaitSeconds = 60 * 60;

// Runs the script to its end, a quit command or a quit signal; the game then quits as the app would.
// A bad command prints {"error":...,"line":N} and changes nothing. Returns how many commands failed.
int RunScript(std::istream& in, std::ostream& out);

// The commands that change the game outside the input stream (the simulated host's answers, pauses, scene
// loads and setup), which a recording keeps as given: applied at once, without the frames the script adds
// after them. Throws script::Error as the script does.
bool IsDirectCommand(const std::string& what);
void ApplyDirectCommand(const nlohmann::json& cmd);

// The state line of a dump.
nlohmann::ordered_json DumpState();
