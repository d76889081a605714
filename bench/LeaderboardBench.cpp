// Reading a leaderboard answer of 100 rows (25 on each board) into the player data, against parsing the
// same text alone with nlohmann::json in the same binary. The target is also absolute: at most 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/store/DataDir.h"
#include "leaderboards/RankDataResponse.h"
#include "net/game_service/CpDataManager.h"

namespace {

using json = nlohmann::json;

// Builds one board of n rows. The row index sets each value, so every run parses identical text;
// the prefix keeps uids apart between boards, as in w100200 to w100224 for 25 rows.
json Rows(const char* prefix, int n, bool score, bool money) {
    json rows = json::array();
    for (int i = 0; i < n; ++i) {
        json row = {{"uid", std::string(prefix) + std::to_string(100200 + i)},
                    {"uname", "玩家" + std::to_string(i)},
                    {"pic", "https://img.example/a/" + std::to_string(i) + ".png"},
                    {"sort", i + 1}};
        // Falls by 37 a row, from 20000 to 19112 at the 25th, so scores agree with the ascending
        // sort.
        if (score) row["score"] = 20000 - i * 37;
        if (money) row["money"] = 88.8 - i * 0.7;
        rows.push_back(row);
    }
    return rows;
}

// The text is built once, on the first call, and both benchmarks take it before their timed loops,
// so building and dumping it is never measured and both parse the same bytes.
const std::string& Answer() {
    // In these nested braces a list made up only of pairs that start with a string becomes an
    // object; phb_reward_config holds three such objects and so stays an array.
    static const std::string text = json{
        {"lsat_score", 6120}, {"user_max_score", 4380}, {"week_surplus_time", 1798732800},
        {"guizhe_text", "每周一0点至周日24点为一个排行周期，前50名可获得现金奖励。"},
        {"is_show_zb", 1}, {"is_show_gfb", 1}, {"is_show_txb", 1}, {"is_show_hbtx", 1}, {"is_show_wfgz", 1},
        {"is_show_jlyl", 1}, {"is_show_szzjbd", 1},
        {"last_week_reward", {{"sort", 18}, {"money", 3.5}, {"ext_time", 1798732800}}},
        {"phb_reward_config", {{{"min_rank_num", 1}, {"max_rank_num", 1}, {"money", 50}},
                               {{"min_rank_num", 2}, {"max_rank_num", 10}, {"money", 8}},
                               {{"min_rank_num", 11}, {"max_rank_num", 50}, {"money", 3.5}}}},
        {"week_raning_list", Rows("w", 25, true, false)},
        {"ganfen_raning_list", Rows("g", 25, true, false)},
        {"tixi_raning_list", Rows("t", 25, false, true)},
        {"last_week_ranking_list", Rows("l", 25, true, true)},
    }.dump();
    return text;
}

void BM_ParseLeaderboard(benchmark::State& state) {
    engine::ResetWorld();
    engine::LogSink::SetQuiet(true);
    const auto dir = std::filesystem::temp_directory_path() / "bp-leaderboard-bench";
    std::filesystem::create_directories(dir);
    engine::DataDir::Set(dir.string());
    const std::string& text = Answer();
    // Besides its return value, Parse fills the rankData of CpDataManager, which the check below
    // reads.
    for (auto _ : state) benchmark::DoNotOptimize(game::RankDataResponse::Parse(text));
    // Checked once after the loop, outside the timing. Exactly 25 after many rounds also means
    // that each parse replaces the week list and does not append to it.
    if (game::CpDataManager::Instance()->rankData.weekRankList.size() != 25) state.SkipWithError("the answer was not read");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    engine::ResetWorld();
}
BENCHMARK(BM_ParseLeaderboard)->Unit(benchmark::kMicrosecond);

// The baseline builds and frees only the JSON tree and touches no game state, so it needs no world
// reset or data directory.
void BM_ParseLeaderboardJsonOnly(benchmark::State& state) {
    const std::string& text = Answer();
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLeaderboardJsonOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
