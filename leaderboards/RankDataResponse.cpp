/*
 * Turns the service's leaderboard answer into RankData and announces it. Read fills the response's
 * own _read; Store moves that into CpDataManager and then calls the subscribers, so they find the
 * new data in place. Parse does this at once from a string, while Succeed hands the same work to
 * Later and also logs the outcome. An answer whose verdict is not Ok leaves the stored data as it
 * was.
 */
#include "leaderboards/RankDataResponse.h"

#include "engine/core/Reset.h"
#include "net/game_service/CpAnswerFields.h"
#include "net/game_service/CpDataManager.h"

namespace game {

namespace {
// The event is shared by all responses and does not belong to a screen, so a reset has to drop the
// subscribers left on it.
const engine::ResetHook hook{[] { RankDataResponse::onRankDataResponse.Clear(); }};

using json = nlohmann::json;

// The score is not read for the withdrawn-cash board, the money only there and on last week's board.
void Rows(base::JsonReader& r, const json& data, const char* key, std::vector<RankUserData>& out, bool score,
          bool money) {
    r.Objects(data, key, "", [&](const json& e, const std::string& at) {
        // The row is added before its fields are read, so it keeps its place in the list even when
        // a field is missing.
        RankUserData& row = out.emplace_back();
        r.Field(e, "uid", row.uid, at);
        if (money) r.Field(e, "money", row.money, at);
        if (score) r.Int(e, "score", row.score, at);
        r.Field(e, "pic", row.pic, at);
        r.Field(e, "uname", row.uname, at);
        r.Int(e, "sort", row.sort, at);
    });
}
}  // namespace

bool RankDataResponse::Parse(const std::string& jsonStr) {
    RankDataResponse response;
    std::string why;
    if (response.ReadAnswer(jsonStr, why) != Verdict::Ok) return false;
    response.Store();
    return true;
}

void RankDataResponse::Succeed(const std::string& data, int status, const std::string& msg) {
    // The texts are captured by value, because the references passed in may be gone by the time
    // the work runs.
    Later([data, status, msg](CpHttpResponse& base) {
        auto& self = static_cast<RankDataResponse&>(base);
        std::string why;
        const Verdict verdict = self.ReadAnswer(data, why);
        // Logged before the verdict is checked, so refused answers reach the log as well.
        self.LogAnswer(verdict, data, status, msg, why);
        if (verdict == Verdict::Ok) self.Store();
    });
}

void RankDataResponse::Read(base::JsonReader& r, const json& data) {
    const RankData& current = CpDataManager::Instance()->rankData;
    _read = RankData{};
    // The week's end starts from the stored one. The other fields start from their defaults, so
    // rows, bands and a reward from the previous answer do not carry over.
    _read.endTime = current.endTime;
    r.Int(data, "lsat_score", _read.scoreMin, "");
    r.Int(data, "user_max_score", _read.weekBest, "");
    ReadServerTime(data, "week_surplus_time", _read.endTime, Name());
    r.Field(data, "guizhe_text", _read.rule, "");
    ReadFlag(r, data, "is_show_zb", _read.isShowWeekRank, "");
    ReadFlag(r, data, "is_show_gfb", _read.isShowScoreRank, "");
    ReadFlag(r, data, "is_show_txb", _read.isShowMoneyRank, "");
    ReadFlag(r, data, "is_show_hbtx", _read.isShowReward, "");
    ReadFlag(r, data, "is_show_wfgz", _read.isShowRule, "");
    ReadFlag(r, data, "is_show_jlyl", _read.isShowRewardConfig, "");
    ReadFlag(r, data, "is_show_szzjbd", _read.isShowLastWeekRank, "");
    // An array (empty: nothing to claim) or no key at all: no reward.
    if (auto it = data.find("last_week_reward"); it != data.end() && !it->is_array()) {
        // Null when the value cannot be read as an object; lastWeekReward then stays unset, the
        // same as nothing to claim.
        if (const json* reward = r.Object(data, "last_week_reward", "")) {
            LastWeekReward& w = _read.lastWeekReward.emplace();
            r.Field(*reward, "money", w.money, "last_week_reward.");
            r.Int(*reward, "sort", w.sort, "last_week_reward.");
            ReadServerTime(*reward, "ext_time", w.endTime, Name());
        }
    }
    // The bands keep the order of the answer, and MyWeeklyRewardPanel picks its icon by that
    // position, so sorting or filtering them here would change the icons.
    r.Objects(data, "phb_reward_config", "", [&](const json& e, const std::string& at) {
        RankRewardConfig& band = _read.weekRewardConfig.emplace_back();
        r.Int(e, "min_rank_num", band.startIndex, at);
        r.Int(e, "max_rank_num", band.endIndex, at);
        r.Field(e, "money", band.money, at);
    });
    Rows(r, data, "week_raning_list", _read.weekRankList, true, false);
    Rows(r, data, "ganfen_raning_list", _read.scoreRankList, true, false);
    Rows(r, data, "tixi_raning_list", _read.moneyRankList, false, true);
    Rows(r, data, "last_week_ranking_list", _read.lastWeekRankList, true, true);
}

void RankDataResponse::Store() {
    // Member-wise: the list objects stay the same, so a screen holding one sees the new rows.
    CpDataManager::Instance()->rankData = std::move(_read);
    onRankDataResponse();
}

}  // namespace game
