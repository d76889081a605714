// The game scene at 720 x 1280 on the software renderer: a frame with the HUD while a combo pop-up and a
// score pop-up play (target: median 2 ms), against the bare board frame (the HUD switched off) in the
// same run.
#include <benchmark/benchmark.h>

#include "bench/GameSceneBench.h"
#include "game/GameField.h"
#include "game/GameSaveDataManager.h"
#include "screens/GameUIManager.h"

namespace {

// A two-line clear in a running combo: the combo pop-up, then the score pop-up with its praise 1.4 s
// later, so with one clear a second a pop-up is always playing.
void ClearEverySecond(int frame) {
    if (frame % 60 != 0) return;
    game::GameField& field = *game::GameField::inst;
    field._blockCrushes.crushCount = 2;
    field._blockCrushes.score = 46;
    field.putPos = {0.5f, 0, 0};
    game::GameSaveDataManager::Instance()->data.continueCrush = 2;
    game::GameUIManager::inst->ShowUIAfterCrush(1);
}

void BM_HudFrameWithPopUps(benchmark::State& state) {
    bench::StartGameScene("bp-hud-bench", 90);  // past the start animation
    engine::GameObject* hud = game::GameUIManager::inst->gameObject();
    hud->SetActive(false);
    const double bare = bench::MedianFrameMicros(240);
    hud->SetActive(true);
    bench::MedianFrameMicros(120, ClearEverySecond);  // first layouts of every text and template
    double with = 0;
    for (auto _ : state) {
        with = bench::MedianFrameMicros(240, ClearEverySecond);
        state.SetIterationTime(with / 1e6);
    }
    state.counters["bare_us"] = bare;
    state.counters["with_us"] = with;
    state.counters["ratio"] = with / bare;
    bench::StopGameScene();
}
BENCHMARK(BM_HudFrameWithPopUps)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

}  // namespace
