// The game scene at 720 x 1280 on the software renderer with the popups a game opens: every frame of
// the first open of each, and a frame with one shown (the drag-habit choice the settings open) against
// the same frame without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/GameSceneBench.h"
#include "framework/popup/PopupManager.h"
#include "game/HabitChoose.h"
#include "screens/ExitGameBoard.h"
#include "screens/PassBorderUI.h"
#include "screens/RevivalBorderUI.h"
#include "screens/SettingBorderUI.h"

namespace {

double FrameMicros() {
    auto t0 = std::chrono::steady_clock::now();
    engine::Loop::Frame(1.f / 60);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

template <class Popup>
void ShowPopup() {
    TamoFramework::PopupManager::Instance()->Show<Popup>();
}

struct FirstOpen {
    double first = 0, worst = 0;
    int over4 = 0, over16 = 0;
};

// The frames of a popup's first show in the process, the show itself in the first of them as when a key,
// a button or the game's end opens it; then it is hidden and the board left alone for a second.
template <class Popup>
FirstOpen Open(benchmark::State& state, const char* name) {
    FirstOpen o;
    const auto t0 = std::chrono::steady_clock::now();
    ShowPopup<Popup>();
    engine::Loop::Frame(1.f / 60);
    o.first = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    o.worst = o.first;
    o.over4 = o.first > 4'000, o.over16 = o.first > 16'667;
    for (int i = 1; i < 40; ++i) {
        const double us = FrameMicros();
        o.worst = std::max(o.worst, us);
        o.over4 += us > 4'000;
        o.over16 += us > 16'667;
    }
    state.counters[std::string(name) + "_ms"] = o.worst / 1e3;
    TamoFramework::PopupManager::Instance()->HideAllDialog();
    for (int i = 0; i < 60; ++i) engine::Loop::Frame(1.f / 60);
    return o;
}

// The first open of every popup a game readies: the worst frame of them all is the figure (target 4 ms);
// each popup's worst frame is given, the frames over 4 ms and over one 60 Hz frame are counted, and the
// worst first frame is set against a plain frame of the same run. Before them the board is left alone
// for two seconds, the idle frames in which the game readies the popups, as it does in play: their count,
// the worst of them and the popups still waiting are given too.
void BM_PopupFirstOpen(benchmark::State& state) {
    bench::StartGameScene("bp-popup-bench", 10);
    constexpr int kIdleFrames = 120;
    double worstIdle = 0;
    for (int i = 0; i < kIdleFrames; ++i) worstIdle = std::max(worstIdle, FrameMicros());
    state.counters["idle_frames"] = kIdleFrames;
    state.counters["worst_idle_ms"] = worstIdle / 1e3;
    state.counters["unprepared"] = static_cast<double>(TamoFramework::PopupManager::Instance()->waitingPreparation());
    // The same scene's frame without a popup, once the preparation is done: the reference of this run,
    // for a machine whose speed varies from run to run.
    const double plain = bench::MedianFrameMicros(30);
    state.counters["plain_frame_ms"] = plain / 1e3;
    for (auto _ : state) {
        const FirstOpen opens[] = {Open<game::HabitChoose>(state, "HabitChoose"),
                                   Open<game::SettingBorderUI>(state, "SettingBorderUI"),
                                   Open<game::ExitGameBoard>(state, "ExitGameBoard"),
                                   Open<game::RevivalBorderUI>(state, "RevivalBorderUI"),
                                   Open<game::PassBorderUI>(state, "PassBorderUI")};
        FirstOpen all;
        for (const FirstOpen& o : opens) {
            all.first = std::max(all.first, o.first);
            all.worst = std::max(all.worst, o.worst);
            all.over4 += o.over4;
            all.over16 += o.over16;
        }
        state.SetIterationTime(all.worst / 1e6);
        state.counters["frames>4ms"] = all.over4;
        state.counters["frames>16.7ms"] = all.over16;
        state.counters["first_ms"] = all.first / 1e3;
        state.counters["first_per_plain"] = all.first / plain;
    }
    bench::StopGameScene();
}
BENCHMARK(BM_PopupFirstOpen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The frame with the popup open against the frame just before it opened (the reference); target 1.5.
void BM_PopupShownFrame(benchmark::State& state) {
    bench::StartGameScene("bp-popup-bench", 10);
    const double without = bench::MedianFrameMicros(120);
    ShowPopup<game::HabitChoose>();
    for (int i = 0; i < 60; ++i) engine::Loop::Frame(1.f / 60);  // the open animation is over
    double with = 0;
    for (auto _ : state) {
        with = bench::MedianFrameMicros(120);
        state.SetIterationTime(with / 1e6);
    }
    state.counters["without_us"] = without;
    state.counters["with_us"] = with;
    state.counters["ratio"] = with / without;
    bench::StopGameScene();
}
BENCHMARK(BM_PopupShownFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

}  // namespace
