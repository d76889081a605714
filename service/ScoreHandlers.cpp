// Score uploads (checked for plausibility, feeding the weekly boards and the score targets) and the
// leaderboard answer, computed when asked from the stored per-week scores.
#include <algorithm>

#include <fmt/format.h>

#include "service/Args.h"
#include "service/Handlers.h"

namespace service {

namespace {
using json = nlohmann::json;

constexpr int kMaxGameSeconds = 7 * 24 * 3600;
// Bounds both `step` and `frequency`.
constexpr int kMaxSteps = 10'000'000;

// All four limits must hold. At 500 points per step, 10 steps allow a score of 5000 and refuse
// 5001; with 0 steps no score above 0 passes. A game of 0 seconds counts as one second, or it
// could never score. The products are 64-bit because 10,000,000 steps at 1000 points each exceed
// an int.
bool Plausible(const Plausibility& p, int score, int gameTime, int step, int frequency) {
    return score <= p.maxScore && frequency <= step &&
           std::int64_t{score} <= std::int64_t{p.maxPointsPerStep} * step &&
           std::int64_t{score} <= std::int64_t{p.maxPointsPerSecond} * std::max(gameTime, 1);
}

// Both ends of a band are included and the first match wins, so overlapping bands are settled by
// their configured order. With bands 1-1 and 2-3, rank 3 is paid by the second and rank 4 gets 0.
std::int64_t BandMilli(const Boards& b, int rank) {
    for (const RewardBand& band : b.rewards)
        if (band.minRank <= rank && rank <= band.maxRank) return band.milli;
    return 0;
}

// Rows as the boards show them: rank 1 first. Built in place: a board is most of what the service writes.
template <class Fill>
json Rows(const Request& r, const std::vector<BoardRow>& rows, Fill fill) {
    json list = json::array();
    // Works on the array and objects inside the json values directly, so each row is made where it
    // stays and nothing is copied in afterwards.
    auto& items = list.get_ref<json::array_t&>();
    items.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BoardRow& row = rows[i];
        auto& item = items.emplace_back(json::value_t::object);
        auto& fields = item.get_ref<json::object_t&>();
        fields.emplace("uid", std::to_string(row.id));
        fields.emplace("uname", row.name);
        fields.emplace("pic", r.Pic(row.pic, row.id));
        // The rank is only the position, so the rows must arrive already ordered with the best
        // first.
        fields.emplace("sort", static_cast<int>(i) + 1);
        // `fill` adds the fields that differ by board. It gets the rank too, since last week's
        // money depends on it.
        fill(item, row, static_cast<int>(i) + 1);
    }
    return list;
}

// An object when the player's rank pays something, else an empty array, both for a player not on
// the board and for a rank outside the paying bands. Index 2 is rank 3.
json LastWeekReward(const Request& r, const std::vector<BoardRow>& lastWeek) {
    for (std::size_t i = 0; i < lastWeek.size(); ++i) {
        if (lastWeek[i].id != r.player.id) continue;
        const int rank = static_cast<int>(i) + 1;
        const std::int64_t milli = BandMilli(r.economy.boards, rank);
        if (milli == 0) break;
        // Claimable until this week's board closes.
        return {{"money", Yuan(milli)}, {"sort", rank}, {"ext_time", r.calendar.WeekEndMs(r.nowMs) / 1000}};
    }
    return json::array();
}
}  // namespace

// Nothing is stored until the arguments and the plausibility check have passed. One score can
// reach several targets: with targets at 1000, 5000 and 10000, a score of 6000 marks the first
// two. `scoreType` affects nothing stored and is only echoed as `game_type`.
Answer RequestUploadScore(Request& r) {
    Args args("requestUploadScore", r.args);
    const int score = args.Int("score", 1, INT32_MAX);
    const int scoreType = args.Int("scoreType", 1, 2);
    const int gameTime = args.Int("gameTime", 0, kMaxGameSeconds);
    const int step = args.Int("step", 0, kMaxSteps);
    const int frequency = args.Int("frequency", 0, kMaxSteps);
    // One check covers all the reads above, so their values must not be used before it.
    if (!args.ok()) return args.Refusal();
    if (!Plausible(r.economy.plausibility, score, gameTime, step, frequency)) {
        r.log(fmt::format("implausible score refused: player {} score {} in {} steps, {} s, {} clears",
                          r.player.id, score, step, gameTime, frequency));
        return Refuse(status::kRefused, "本局成绩无效");
    }
    // The week comes from the service's clock, not from anything the client sent.
    r.tx.RecordScore(r.player.id, r.ThisWeek(), score, r.nowMs);
    for (const ScoreTarget& t : r.economy.targets)
        if (score >= t.score)
            r.tx.MarkTarget(r.player.id, ReachedTarget{t.sort, t.withdrawId, t.maxMilli}, r.nowMs);
    return {status::kDone, "", {{"game_type", scoreType}}};
}

// One `Boards` call brings the rows of all four lists. `lsat_score` is the value in the last row
// of this week's board, or 0 while it is empty. `week_surplus_time` is the moment the week ends,
// in seconds, not the time left.
Answer RequestRankData(Request& r) {
    const Boards& b = r.economy.boards;
    const RankBoards boards = r.tx.Boards(r.ThisWeek(), r.calendar.PreviousWeek(r.nowMs), b.size);
    const auto& week = boards.week;
    const auto& lastWeek = boards.lastWeek;
    json bands = json::array();
    for (const RewardBand& band : b.rewards)
        bands.push_back(
            {{"min_rank_num", band.minRank}, {"max_rank_num", band.maxRank}, {"money", Yuan(band.milli)}});
    // Shared by the two boards that show plain scores; the unnamed rank is there because `Rows`
    // passes it to every `fill`.
    auto score = [](json& item, const BoardRow& row, int) { item["score"] = row.value; };
    return {
        status::kDone,
        "",
        {{"lsat_score", week.empty() ? 0 : week.back().value},
         {"user_max_score", r.tx.WeekBest(r.player.id, r.ThisWeek())},
         {"week_surplus_time", r.calendar.WeekEndMs(r.nowMs) / 1000},
         {"guizhe_text", b.rule},
         {"is_show_zb", b.showWeek},
         {"is_show_gfb", b.showBest},
         {"is_show_txb", b.showWithdraw},
         {"is_show_hbtx", b.showReward},
         {"is_show_wfgz", b.showRule},
         {"is_show_jlyl", b.showBands},
         {"is_show_szzjbd", b.showLastWeek},
         {"last_week_reward", LastWeekReward(r, lastWeek)},
         {"phb_reward_config", bands},
         {"week_raning_list", Rows(r, week, score)},
         {"ganfen_raning_list", Rows(r, boards.best, score)},
         {"tixi_raning_list",
          Rows(r, boards.withdraw, [](json& item, const BoardRow& row, int) { item["money"] = Yuan(row.value); })},
         {"last_week_ranking_list", Rows(r, lastWeek, [&](json& item, const BoardRow& row, int rank) {
              // Uses the same bands as `LastWeekReward`, so the list and the player's own reward
              // agree; ranks without a band show 0.
              item["score"] = row.value;
              item["money"] = Yuan(BandMilli(b, rank));
          })}}};
}

}  // namespace service
