// The player, the game configuration and the account: getUserInfo, getGameData, requestGameInfo, the host's
// daily sign-in, requestBindAlipay, requestClearUser and the payment-account campaign.
#include <algorithm>
#include <string>

#include "service/Handlers.h"

namespace service {

namespace {
using json = nlohmann::json;

// 64 bits wide, so days times this value stays in range: 25 days is already 2,160,000,000 ms, more
// than a 32-bit int holds.
constexpr std::int64_t kDayMs = 24 * 3600 * 1000;
// The day of the last sign-in and the days signed so far (not necessarily in a row).
constexpr const char* kSignIn = "signIn";

// Goes by the economy's list, not the player's: each configured target appears once, in configured
// order, and is reached when one of the player's records has the same `sort`. A record whose
// `sort` is no longer configured is left out. A `maxMilli` of 12500 is shown as 12.5.
json Targets(const Request& r) {
    const auto reached = r.tx.ReachedTargets(r.player.id);
    json list = json::array();
    for (const ScoreTarget& t : r.economy.targets) {
        const bool isReach = std::any_of(reached.begin(), reached.end(),
                                         [&](const ReachedTarget& done) { return done.sort == t.sort; });
        list.push_back({{"sort", t.sort},
                        {"score", t.score},
                        {"max_tixi_money", Yuan(t.maxMilli)},
                        {"is_reach", isReach ? 1 : 0},
                        {"withdraw_id", t.withdrawId}});
    }
    return list;
}

// At least, not exactly: if the configured days drop from 7 to 5, a player who has signed 6 still
// counts as finished.
bool SeriesDone(const Request& r, const Counter& signIn) {
    return signIn.count >= r.economy.signIn.days;
}

// The one rule behind both the question and the payout below. The counter is read as stored, not
// through `Daily`, so a count of 1 bars the player on later days too. The age limit is exclusive:
// with 7 days, an account exactly 604,800,000 ms old no longer qualifies.
bool IsCampaignTarget(const Request& r) {
    const Campaign& c = r.economy.campaign;
    return c.enabled == 1 && r.player.bindAlipay && r.tx.ReadCounter(r.player.id, "campaign").count == 0 &&
           r.nowMs - r.player.createdMs < c.maxAccountDays * kDayMs;
}
}  // namespace

// `isOld` compares calendar days, not elapsed hours: an account made just before midnight is old
// minutes later, and one made just after midnight stays new for the rest of that day.
Answer GetUserInfo(Request& r) {
    const Player& p = r.player;
    return {status::kDone,
            "",
            {{"uid", std::to_string(p.id)},
             {"uname", p.name},
             {"pic", p.pic},
             {"bindWechat", p.bindWechat},
             {"bindAlipay", p.bindAlipay},
             {"isOld", r.calendar.Day(p.createdMs) != r.Today()}}};
}

Answer GetGameData(Request& r) {
    const NewPlayerPacket& n = r.economy.newPlayer;
    return {status::kDone,
            "",
            {{"totalCash", Yuan(r.tx.Balance(r.player.id))},
             {"nuserRed",
              {{"isNuserRed", NewPlayerPacketDue(r) ? 1 : 0},
               {"amount", Yuan(n.amount.maxMilli)},  // the most it pays: shown before it is drawn
               {"isAutoGet", n.autoGet},
               {"autoGetTime", n.autoGetSeconds},
               {"isPopDouble", n.popDouble},
               {"doubleAutoGetTime", n.doubleAutoGetSeconds},
               {"isAdForDouble", n.adForDouble}}}}};
}

// The sign-in counter is read once and serves both `sign_today` and `sign_finish`. It comes from
// `ReadCounter` because `Daily` would set its count to 0 each new day and lose the days signed so
// far.
Answer RequestGameInfo(Request& r) {
    const GameParams& g = r.economy.game;
    const PlayerId id = r.player.id;
    const Counter signIn = r.tx.ReadCounter(id, kSignIn);
    return {status::kDone,
            "",
            {{"history_highest_score", r.tx.BestScore(id)},
             {"highest_score", r.tx.WeekBest(id, r.ThisWeek())},
             {"money", Yuan(r.tx.Balance(id))},
             {"tx_money", Yuan(r.tx.Withdrawn(id))},
             {"is_show_xchb", CrushRedOffered(r) ? 1 : 0},
             {"xchb_num", r.economy.crushRed.clearsPerPacket},
             {"kjhb_data", StartRedState(r)},
             {"zxhb_data", OnlineRedState(r)},
             {"sign_today", signIn.day == r.Today()},
             {"sign_finish", SeriesDone(r, signIn)},
             {"game_param_mrcsdjsl", g.refreshItems},
             {"game_param_mrkksphqdjcs", g.itemVideoLimit},
             {"game_param_mkycspkhddsgdjjl", g.itemsPerVideo},
             {"game_param_ncwdjfbtcycgg", g.declinedDoublesForAd},
             {"game_param_lxncwlqkjhbtycgg", g.declinedStartsForAd},
             {"game_param_mjkfhcs", g.revivalsPerGame},
             {"game_param_gbszymsftccp", g.settingsCloseInterstitial},
             {"game_param_sfzszxhb", g.showOnlineRed},
             {"jishutixian_config", Targets(r)}}};
}

// The finished series is checked first, so a player who has just signed the last day is told it is
// complete, not that today is done. A missed day costs nothing. With 7 days configured, a count of
// 6 from an earlier day becomes 7 and the answer has `sign_finish` true.
Answer SignIn(Request& r) {
    Counter c = r.tx.ReadCounter(r.player.id, kSignIn);
    if (c.count >= r.economy.signIn.days) return Refuse(status::kRefused, "签到已全部完成");
    if (c.day == r.Today()) return Refuse(status::kRefused, "今天已经签到过了");
    c = Counter{r.Today(), c.count + 1, r.nowMs};
    r.tx.WriteCounter(r.player.id, kSignIn, c);
    return {status::kDone, "", {{"sign_today", true}, {"sign_finish", SeriesDone(r, c)}}};
}

// `r.player` was loaded before this write and keeps its old `bindAlipay` for the rest of the
// request.
Answer RequestBindAlipay(Request& r) {
    r.tx.BindAlipay(r.player.id);
    return {};
}

Answer RequestClearUser(Request& r) {
    r.tx.DeletePlayer(r.player.id);
    // `r.player` is the copy loaded before the delete, so its id can still be read here.
    r.log("player " + std::to_string(r.player.id) + " removed with all their data");
    return {};
}

Answer RequestAlipayRtaUser(Request& r) {
    return {status::kDone, "", {{"is_rta_target", IsCampaignTarget(r)}}};
}

// Checks eligibility itself, whatever the client was told earlier. A reward of 5000 milli adds two
// ledger entries, +5000 and -5000, which leave the balance as it was, and is answered as 5.0.
Answer RequestAlipayRtaUserReward(Request& r) {
    if (!IsCampaignTarget(r)) return Refuse(status::kRefused, "该账号没有活动奖励");
    const std::int64_t reward = r.economy.campaign.rewardMilli;
    // Paid straight to the bound payment account: in and out of the ledger, so it counts as withdrawn.
    r.Credit(reward, "campaign");
    r.Credit(-reward, "withdraw");
    // The count of 1 is what makes `IsCampaignTarget` false from now on. It belongs to the same
    // transaction as the two entries, so payment and mark stand or fall together.
    r.tx.WriteCounter(r.player.id, "campaign", Counter{r.Today(), 1, r.nowMs});
    return {status::kDone, "", {{"money", Yuan(reward)}}};
}

}  // namespace service
