// The game scene at 720 x 1280 on the software renderer with a popup (the drag-habit choice the settings
// open): every frame of its first open, and a frame with it shown against the same frame without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/GameSceneBench.h"
#include "framework/popup/PopupManager.h"
#include "game/HabitChoose.h"

namespace {

double FrameMicros() {
    auto t0 = std::chrono::steady_clock::now();
    engine::Loop::Frame(1.f / 60);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void ShowPopup() { TamoFramework::PopupManager::Instance()->Show<game::HabitChoose>(); }

// The frames of the popup's first show in the process, the show itself in the first of them as when a
// key or a button opens it: the worst one is the figure (target 4 ms); the frames over 4 ms and over
// one 60 Hz frame are counted, and the first frame and the worst of the rest given. Before it the board
// is left alone for two seconds, the idle frames in which the game readies the popups it is likely to
// open, as it does in play: their count, the worst of them and the popups still waiting are given too,
// and the first frame against a plain frame of the same run.
void BM_PopupFirstOpen(benchmark::State& state) {
    bench::StartGameScene("bp-popup-bench", 10);
    constexpr int kIdleFrames = 120;
    double worstIdle = 0;
    for (int i = 0; i < kIdleFrames; ++i) worstIdle = std::max(worstIdle, FrameMicros());
    state.counters["idle_frames"] = kIdleFrames;
    state.counters["worst_idle_ms"] = worstIdle / 1e3;
    state.counters["unprepared"] = static_cast<double>(TamoFramework::PopupManager::Instance()->waitingPreparation());
    // The same scene's frame without the popup, once the preparation is done: the reference of this run,
    // for a machine whose speed varies from run to run.
    const double plain = bench::MedianFrameMicros(30);
    state.counters["plain_frame_ms"] = plain / 1e3;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ShowPopup();
        engine::Loop::Frame(1.f / 60);
        const double first = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        double worst = first, rest = 0;
        int over4 = first > 4'000, over16 = first > 16'667;
        for (int i = 1; i < 40; ++i) {
            const double us = FrameMicros();
            worst = std::max(worst, us);
            rest = std::max(rest, us);
            over4 += us > 4'000;
            over16 += us > 16'667;
        }
        state.SetIterationTime(worst / 1e6);
        state.counters["frames>4ms"] = over4;
        state.counters["frames>16.7ms"] = over16;
        state.counters["first_ms"] = first / 1e3;
        state.counters["first_per_plain"] = first / plain;
        state.counters["worst_rest_ms"] = rest / 1e3;
    }
    bench::StopGameScene();
}
BENCHMARK(BM_PopupFirstOpen)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The frame with the popup open against the frame just before it opened (the reference); target 1.5.
void BM_PopupShownFrame(benchmark::State& state) {
    bench::StartGameScene("bp-popup-bench", 10);
    const double without = bench::MedianFrameMicros(120);
    ShowPopup();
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
