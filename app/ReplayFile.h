#pragma once
// A recorded game: JSON lines. The first holds the file's version, the seed and the settings the game's
// course depends on; each further line is one frame that had something in it, by its number counted from
// the start of the recording:
//   {"f":N, "drain":{"main":K,...}, "in":[...], "do":[...], "outside":{"host":[...], "clock.game":[...], ...}}
// "drain": how many posts of each thread the frame took in (engine/core/MainThread.h; a replay waits for as
// many); "in": the input
// events the input phase took, in order (["down",x,y], ["move",x,y], ["up",x,y], ["up"], ["kdown",key],
// ["kup",key]); "do": what reached the game outside that stream before the frame (the simulated host's
// answers, setup commands, pauses), as automation commands; "outside": the answers from outside the
// frames, by source, in the order they were given (app/OutsideAnswers.h). The last line, {"f":N,"end":true}, is the
// frame on which the game quit; a file without it was cut short.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/OutsideAnswers.h"
#include "engine/core/MainThread.h"
#include "engine/input/Input.h"

namespace replay {

inline constexpr int kVersion = 1;

struct Settings {
    std::uint64_t seed = 0;
    int scene = 0;                 // the build index the start-up loads
    std::optional<int> habit;      // the drag habit given at the start, if one was
    bool patterns = false;
    std::optional<bool> redVersion;
    bool simHost = true;
    std::string language = "zh";
    int width = 720, height = 1280;  // the screen, logical pixels
    std::optional<std::pair<int, int>> safeArea;
    bool fresh = true;  // recorded from an empty data directory
};

struct Frame {
    int f = 0;
    engine::MainThread::Counts drain;
    std::vector<engine::Input::QueuedEvent> in;
    std::vector<nlohmann::json> commands;
    Answers outside;  // the outside answers given since the frame before
};

struct Recording {
    Settings settings;
    std::vector<Frame> frames;  // strictly rising frame numbers
    std::optional<int> end;     // the quit frame; none: the file was cut short
};

struct ReadResult {
    std::optional<Recording> recording;
    std::string error;  // one line when there is no recording
};

// Any bytes: a recording, or one line saying why not (a newer version, a damaged line). A last line cut off
// mid-way (a killed recorder) is dropped and the recording has no end.
ReadResult Read(std::string_view text);

std::string HeaderLine(const Settings& settings);
std::string FrameLine(const Frame& frame);
std::string EndLine(int f);

}  // namespace replay
