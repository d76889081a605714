/*
 * Gathers each frame's events and commands in one static State and writes them a frame late: the
 * Begin phase closes the previous frame, then opens the next. Commands arriving between Render and
 * Begin wait in `early`. Frames in which nothing happened get no line. A null `file` means not
 * recording, which is also how a failed write ends the recording.
 */
#include "app/Recorder.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"

namespace replay {
namespace {

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct State {
    std::unique_ptr<std::FILE, CloseFile> file;
    std::string path;
    int startFrame = 0;
    bool inFrame = false;
    Frame current;                      // the frame running, or the last one run
    std::vector<nlohmann::json> early;  // commands given between frames: they belong to the next one
};

State& S() {
    static State s;
    static const engine::ResetHook hook{[] { s = State{}; }};
    return s;
}

void Write(const std::string& line) {
    State& s = S();
    if (std::fputs(line.c_str(), s.file.get()) >= 0 && std::fflush(s.file.get()) == 0) return;
    engine::LogF("blockpuzzle: the recording {} cannot be written; it stops here", s.path);
    s.file.reset();
}

// The frame that ran is complete: its drain is known now.
void CloseFrame() {
    State& s = S();
    // Before the first frame there is nothing to write. Answers given since Start are not taken
    // here, so they go out with the first frame's line.
    if (s.current.f == 0) return;
    s.current.drain = engine::MainThread::lastDrained();
    s.current.outside = TakeAnswers();
    if (!s.current.drain.empty() || !s.current.in.empty() || !s.current.commands.empty() || !s.current.outside.empty())
        Write(FrameLine(s.current));
}

void BeginFrame() {
    State& s = S();
    if (!s.file) return;
    CloseFrame();
    // Closing the last frame may have failed to write and dropped the file, so it is tested again.
    if (!s.file) return;
    s.current = Frame{};
    s.current.f = engine::Time::frameCount() - s.startFrame;
    s.current.commands.swap(s.early);
    s.inFrame = true;
}

void InstallHooks() {
    // The hooks outlive a recording, so a second Start must not add them again or each event would
    // be recorded twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::Loop::AddPhase(engine::LoopPhase::Begin, BeginFrame);
    engine::Loop::AddPhase(engine::LoopPhase::Render, [] { S().inFrame = false; });
    engine::Input::taken.Add([](const engine::Input::QueuedEvent& e) {
        if (S().file && S().inFrame) S().current.in.push_back(e);
    });
    engine::Loop::pauseChanged.Add([](bool paused) { Recorder::Command({{"do", paused ? "pause" : "resume"}}); });
}

}  // namespace

bool Recorder::Start(const std::string& path, const Settings& settings) {
    InstallHooks();
    State& s = S();
    s = State{};
    s.file.reset(std::fopen(path.c_str(), "w"));
    s.path = path;
    if (!s.file) {
        engine::LogF("blockpuzzle: cannot write the recording {}", path);
        return false;
    }
    s.startFrame = engine::Time::frameCount();
    Write(HeaderLine(settings));
    // Write drops the file on failure, so this also reports a header that could not be written.
    return s.file != nullptr;
}

void Recorder::Command(const nlohmann::json& cmd) {
    State& s = S();
    if (s.file) (s.inFrame ? s.current.commands : s.early).push_back(cmd);
}

void Recorder::Finish() {
    State& s = S();
    if (!s.file) return;
    CloseFrame();
    if (s.file) Write(EndLine(s.current.f));
    s = State{};
}

}  // namespace replay
