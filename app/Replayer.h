#pragma once
// Plays a recording (app/ReplayFile.h) back into the game, frame by frame from the next one: the device's
// input is off; before each frame its commands are applied and its input events queued, and its drain
// waits for as many answers of other threads as the recorded frame took in, so the game takes every
// answer in the frame it took it before.
#include "app/ReplayFile.h"

namespace replay {

class Replayer {
public:
    // Before the simulated host is installed: its services read their clocks from the start.
    static void Start(Recording recording);
    // Frames left until the recording's end (0 once it has been played; also while nothing plays).
    static int framesLeft();
};

}  // namespace replay
