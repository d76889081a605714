/*
 * Feeds a recording back through two loop phases. Start resets the shared State, turns device
 * input off and hands over all outside answers at once. From then on BeginFrame plays the line
 * whose number matches the current frame and sets what the next drain must wait for, and
 * CheckDrain compares what really arrived. Playback stops by itself after the end frame.
 */
#include "app/Replayer.h"

#include <algorithm>
#include <chrono>

#include "app/Automation.h"
#include "app/OutsideAnswers.h"
#include "app/ScriptFields.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"

namespace replay {
namespace {

using namespace std::chrono_literals;

// Long enough for any answer of a game that kept in step; once out of step, frames no longer wait long.
constexpr std::chrono::milliseconds kPatience = 10s, kPatienceOutOfStep = 200ms;

struct State {
    bool playing = false;
    Recording recording;
    std::size_t next = 0;  // the next frame line to play
    int startFrame = 0, endFrame = 0;
    bool outOfStep = false;
};

State& S() {
    static State s;
    // Created once, together with the state, on first use; its function puts a default State back
    // and so drops the recording.
    static const engine::ResetHook hook{[] { s = State{}; }};
    return s;
}

// Frames since Start, the same count the recording uses: started at frame 100, frame 107 is
// recorded frame 7.
int Elapsed() { return engine::Time::frameCount() - S().startFrame; }

void Play(const Frame& frame) {
    for (const nlohmann::json& cmd : frame.commands) {
        try {
            ApplyDirectCommand(cmd);
        } catch (const script::Error& e) {
            // A command that fails is logged and the rest of the frame still plays.
            engine::LogF("replay: frame {}: {}", frame.f, e.what);
        }
    }
    for (const auto& e : frame.in) engine::Input::Enqueue(e);
}

void BeginFrame() {
    State& s = S();
    if (!s.playing) return;
    const int f = Elapsed();
    // Strictly greater, so the end frame itself is still played.
    if (f > s.endFrame) {
        s.playing = false;
        return;
    }
    // Stays empty for a frame that has no line. It is set every frame all the same, so one frame's
    // counts are not left standing for the next.
    engine::MainThread::Counts drain;
    if (s.next < s.recording.frames.size() && s.recording.frames[s.next].f == f) {
        const Frame& frame = s.recording.frames[s.next++];
        drain = frame.drain;
        Play(frame);
    }
    engine::MainThread::SetNextDrain(drain, s.outOfStep ? kPatienceOutOfStep : kPatience);
}

// A drain that came short: the answers took longer than the patience, or the game went another way.
void CheckDrain() {
    State& s = S();
    // Once out of step, no further frame is compared, so the message appears once per playback.
    if (!s.playing || s.outOfStep || s.next == 0) return;
    const Frame& last = s.recording.frames[s.next - 1];
    // Only a line played in this very frame can be judged; on frames without a line, `last`
    // belongs to an earlier one.
    if (last.f != Elapsed() || engine::MainThread::lastDrained() == last.drain) return;
    s.outOfStep = true;
    engine::LogF("replay: out of step at frame {}: not every recorded answer came", last.f);
}

void InstallHooks() {
    // Start may run more than once, and a second pair of phases would play two steps per frame.
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::Loop::AddPhase(engine::LoopPhase::Begin, BeginFrame);
    engine::Loop::AddPhase(engine::LoopPhase::Input, CheckDrain);
}

}  // namespace

void Replayer::Start(Recording recording) {
    InstallHooks();
    State& s = S();
    s = State{};
    // Taken before the recording is moved away below. Without an end line, the last recorded frame
    // serves as the end.
    s.endFrame = recording.end.value_or(recording.frames.empty() ? 0 : recording.frames.back().f);
    s.recording = std::move(recording);
    s.startFrame = engine::Time::frameCount();
    s.playing = true;
    engine::Input::SetDeviceInput(false);
    // Answers are joined by source across all frames, in recorded order: "host" with [a] in frame
    // 3 and [b, c] in frame 9 becomes [a, b, c].
    Answers outside;
    for (const Frame& frame : s.recording.frames)
        for (const auto& [source, answers] : frame.outside)
            outside[source].insert(outside[source].end(), answers.begin(), answers.end());
    ReplayAnswers(std::move(outside));
}

int Replayer::framesLeft() {
    const State& s = S();
    // Playback is only switched off by the BeginFrame after the end, so until that runs the
    // difference can be -1.
    return s.playing ? std::max(0, s.endFrame - Elapsed()) : 0;
}

}  // namespace replay
