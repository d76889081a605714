#pragma once
// The audio output. Opened on first use; when no device can be opened (machines without a sound card)
// everything keeps working silently: sources keep their logical state and clocks, nothing is heard.
#include <string>

#include "engine/core/Event.h"

namespace engine {

class Audio {
public:
    // The output format: the game's clips are 16-bit mono at 22.05 kHz, so a clip's copy for the device
    // is no bigger than its file (at 44.1 kHz stereo every clip would take four times its size).
    static constexpr int kFrequency = 22050;
    static constexpr int kChannels = 1;

    // Opens the device if it is not open yet; false when running silent. A failed open is tried only
    // once (one log line) until Close().
    static bool Open();
    // Starts opening the device on a thread; until it is done, Open() answers false at once and sounds
    // started meanwhile run silent. Start-up calls it so the first frames never wait for the device.
    static void OpenInBackground();
    static bool available();  // a device is open
    // Stops every sound and closes the device; the next use opens it again (tests switch drivers).
    static void Close();
    // The name of every clip a source starts, heard or not (automation reports what was played).
    static inline Event<const std::string&> played;
};

}  // namespace engine
