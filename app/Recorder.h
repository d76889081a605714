#pragma once
// Writes the game as it is played into a recording (app/ReplayFile.h): every input event the input phase
// takes, device and injected alike, the commands that reach the game outside that stream, and how many
// answers of other threads each frame took in. A frame's line is flushed when it is written, so a killed
// game leaves every frame but its last; nothing waits for the disk.
#include <string>

#include <nlohmann/json.hpp>

#include "app/ReplayFile.h"

namespace replay {

class Recorder {
public:
    // Records from the next frame on into `path`; false, with one log line, when it cannot be written.
    // Before the simulated host is installed: its services read their clocks from the start.
    static bool Start(const std::string& path, const Settings& settings);
    // A command that reached the game outside the input stream (nothing while not recording).
    static void Command(const nlohmann::json& cmd);
    // Writes the last frame and the end, and closes the file.
    static void Finish();
};

}  // namespace replay
