// The leaderboard panel over the game scene at 720 x 1280 on the software renderer, its weekly board of
// 500 rows: the median frame while the list scrolls (target 2 ms) against the median frame of the same
// board standing still, and the rows the list holds (only those in view are built).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/GameSceneBench.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/store/DataDir.h"
#include "framework/popup/PopupManager.h"
#include "game/GameScene.h"
#include "game/GameTemplates.h"
#include "game/SettingsAssets.h"
#include "game/UserGameDataManager.h"
#include "leaderboards/LeaderboardBase.h"
#include "leaderboards/RankDataResponse.h"
#include "leaderboards/RankPanel.h"

namespace {

using json = nlohmann::json;

[[maybe_unused]] const bool dummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

constexpr int kRows = 500;

std::string Answer() {
    json rows = json::array();
    for (int i = 0; i < kRows; ++i)
        rows.push_back({{"uid", "u" + std::to_string(i)}, {"uname", "玩家" + std::to_string(i)}, {"pic", ""},
                        {"score", 90000 - i * 13}, {"sort", i + 1}});
    return json{{"is_show_zb", 1}, {"is_show_hbtx", 1}, {"last_week_reward", json::array()}, {"week_raning_list", rows}}
        .dump();
}

double FrameMicros() {
    auto t0 = std::chrono::steady_clock::now();
    engine::Loop::Frame(1.f / 60);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

template <class Step>
double MedianFrameMicros(int frames, Step step) {
    std::vector<double> t;
    for (int i = 0; i < frames; ++i) {
        step(i);
        t.push_back(FrameMicros());
    }
    std::nth_element(t.begin(), t.begin() + frames / 2, t.end());
    return t[static_cast<std::size_t>(frames / 2)];
}

game::WeeklyLeaderboard* OpenWeeklyBoard() {
    engine::LogSink::SetQuiet(true);
    // No rules popup over the board.
    bench::StartGameScene("bp-board-scroll-bench", 10, [](game::UserGameData& user) { user.isOpenRank = true; });
    game::RankDataResponse::Parse(Answer());
    auto* panel = TamoFramework::PopupManager::Instance()->Show<game::RankPanel>();
    for (int i = 0; i < 10; ++i) engine::Loop::Frame(1.f / 60);
    game::RankDataResponse::Parse(Answer());  // after the board's own fetch, which reads the sample boards here
    for (int i = 0; i < 60; ++i) engine::Loop::Frame(1.f / 60);
    return panel->weeklyLeaderboard->GetComponent<game::WeeklyLeaderboard>();
}

void BM_BoardScroll(benchmark::State& state) {
    game::WeeklyLeaderboard* board = OpenWeeklyBoard();
    engine::ui::ScrollView* view = board->scrollView.get();
    if (!view || view->itemCount() != kRows) {
        state.SkipWithError("the board does not hold the rows");
        return;
    }
    const double still = MedianFrameMicros(120, [](int) {});
    double scrolling = 0;
    std::size_t built = 0;
    for (auto _ : state) {
        // Down the whole list in 240 frames, about 2 rows a frame, as a quick fling would.
        scrolling = MedianFrameMicros(240, [view](int i) { view->SetVerticalNormalizedPosition(1.f - i / 239.f); });
        built = std::max(built, view->content()->children().size());
        state.SetIterationTime(scrolling / 1e6);
    }
    state.counters["still_us"] = still;
    state.counters["scroll_us"] = scrolling;
    state.counters["ratio"] = scrolling / still;
    state.counters["rows_built"] = static_cast<double>(built);
    bench::StopGameScene();
}
BENCHMARK(BM_BoardScroll)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

}  // namespace
