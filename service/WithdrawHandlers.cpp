// Withdrawals, each in its request's one transaction: the cash tiers of the economy (paid from the
// balance), the score targets the player reached and last week's rank reward (each paid in and straight
// out, as the campaign is). A refused withdrawal names its rule by code in "status".
#include <algorithm>

#include "service/Args.h"
#include "service/Handlers.h"

namespace service {

namespace {
using json = nlohmann::json;

// The reference service has no review: a withdrawal is paid when it is made.
constexpr int kPaid = 4;
constexpr const char* kRankBoard = "weekScore";

// The withdrawal rules, in the order they are checked; each failure's code is its position, negated.
enum class Rule { CountLimit = 1, LoginDays, Videos, Level, Balance, TotalLimit };

Answer Broken(Rule rule) {
    static const char* const kTexts[] = {
        "超过该门槛提现次数上限!", "累计登录天数不够!", "观看视频次数不够!",
        "游戏等级不够!",           "余额不足!",         "超过该门槛提现总金额上限!"};
    const int code = static_cast<int>(rule);
    return {status::kRefused, kTexts[code - 1], {{"status", -code}}};
}

// What a withdrawal at a tier asks of the player. A score target is a tier of one withdrawal that needs
// its target reached (as a level) and pays from outside the balance.
struct Tier {
    WithdrawTier rules;
    bool fromBalance = true;
};

std::optional<Tier> FindTier(const Request& r, const std::string& id) {
    for (const WithdrawTier& t : r.economy.withdrawTiers)
        if (t.id == id) return Tier{t, true};
    for (const ScoreTarget& t : r.economy.targets) {
        if (t.withdrawId != id) continue;
        const auto reached = r.tx.ReachedTargets(r.player.id);
        const bool isReached = std::any_of(reached.begin(), reached.end(),
                                           [&](const ReachedTarget& done) { return done.sort == t.sort; });
        // An unreached target asks for a level above any the player has.
        const int level = isReached ? 0 : Level(r) + 1;
        return Tier{{t.withdrawId, t.maxMilli, 0, 0, level, 1, t.maxMilli}, false};
    }
    return std::nullopt;
}

std::optional<Rule> Check(const Request& r, const Tier& tier) {
    int count = 0;
    std::int64_t total = 0;
    for (const Withdrawal& w : r.tx.Withdrawals(r.player.id, Withdrawal::Kind::Cash)) {
        if (w.degree != tier.rules.id) continue;
        ++count;
        total += w.amount;
    }
    const WithdrawTier& t = tier.rules;
    if (count >= t.maxCount) return Rule::CountLimit;
    if (LoginDays(r) < t.loginDays) return Rule::LoginDays;
    if (VideosWatched(r) < t.videos) return Rule::Videos;
    if (Level(r) < t.level) return Rule::Level;
    if (tier.fromBalance && r.tx.Balance(r.player.id) < t.cashMilli) return Rule::Balance;
    if (total + t.cashMilli > t.maxTotalMilli) return Rule::TotalLimit;
    return std::nullopt;
}

Answer Paid(Request& r, std::int64_t orderId) {
    const std::int64_t balance = r.tx.Balance(r.player.id);
    return {status::kDone,
            "",
            {{"orderid", orderId},
             {"totalcash", Fen(balance)},
             {"totalpay", Fen(r.tx.Withdrawn(r.player.id))},
             {"money", Yuan(balance)}}};
}

// The degree as the client sends it: a tier's number, or a score target's withdraw id.
std::optional<std::string> Degree(const json& args) {
    const auto it = args.find("degree");
    if (it == args.end()) return std::nullopt;
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    if (it->is_string() && !it->get_ref<const std::string&>().empty() &&
        it->get_ref<const std::string&>().size() <= 64)
        return it->get<std::string>();
    return std::nullopt;
}

Answer WithdrawCash(Request& r) {
    const auto degree = Degree(r.args);
    if (!degree) return Refuse(status::kBadRequest, "请求有误：degree 应为提现档位");
    const auto tier = FindTier(r, *degree);
    if (!tier) return Refuse(status::kBadRequest, "请求有误：没有这个提现档位");
    if (const auto broken = Check(r, *tier)) return Broken(*broken);
    const std::int64_t cash = tier->rules.cashMilli;
    if (!tier->fromBalance) r.Credit(cash, "scoreTarget");
    r.Credit(-cash, "withdraw");
    return Paid(r, r.tx.AddWithdrawal(r.player.id,
                                      {0, Withdrawal::Kind::Cash, *degree, cash, kPaid, 0, "", r.nowMs}));
}

// The player's place on last week's board and its reward; none off the board or outside every band.
struct RankReward {
    int rank = 0;
    std::int64_t score = 0;
    std::int64_t milli = 0;
};

std::optional<RankReward> LastWeekReward(const Request& r) {
    const auto board = r.tx.WeekBoard(r.calendar.PreviousWeek(r.nowMs), r.economy.boards.size);
    for (std::size_t i = 0; i < board.size(); ++i) {
        if (board[i].id != r.player.id) continue;
        const int rank = static_cast<int>(i) + 1;
        for (const RewardBand& band : r.economy.boards.rewards)
            if (band.minRank <= rank && rank <= band.maxRank && band.milli > 0)
                return RankReward{rank, board[i].value, band.milli};
    }
    return std::nullopt;
}

bool RankRewardPaid(const Request& r, const std::string& week) {
    const auto paid = r.tx.Withdrawals(r.player.id, Withdrawal::Kind::Rank);
    return std::any_of(paid.begin(), paid.end(), [&](const Withdrawal& w) { return w.week == week; });
}

Answer WithdrawRankReward(Request& r) {
    const std::string week = r.calendar.PreviousWeek(r.nowMs);
    const auto reward = LastWeekReward(r);
    if (!reward) return Refuse(status::kRefused, "上周排名没有奖励");
    if (RankRewardPaid(r, week)) return Broken(Rule::CountLimit);
    r.Credit(reward->milli, "weekRank");
    r.Credit(-reward->milli, "withdraw");
    return Paid(r, r.tx.AddWithdrawal(r.player.id, {0, Withdrawal::Kind::Rank, kRankBoard, reward->milli,
                                                    kPaid, reward->rank, week, r.nowMs}));
}

std::string Title(const RewardBand& band) {
    return band.minRank == band.maxRank
               ? "第" + std::to_string(band.minRank) + "名"
               : "第" + std::to_string(band.minRank) + "-" + std::to_string(band.maxRank) + "名";
}

// The player's withdrawals of a kind, newest first: their common members and the kind's own.
template <class Own>
Answer Records(const Request& r, Withdrawal::Kind kind, Own own) {
    const auto list = r.tx.Withdrawals(r.player.id, kind);
    json out = json::array();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        json row{{"orderid", it->orderId},
                 {"status", it->status},
                 {"cash", Fen(it->amount)},
                 {"insertTime", r.calendar.Moment(it->atMs)}};
        own(row, *it);
        out.push_back(std::move(row));
    }
    return {status::kDone, "", {{"data", out}}};
}
}  // namespace

// "type" "cash" (or none): a tier or a score target by "degree"; "rank": last week's rank reward.
Answer Withdraw(Request& r) {
    const auto type = r.args.find("type");
    if (type == r.args.end() || *type == "cash") return WithdrawCash(r);
    if (*type == "rank") return WithdrawRankReward(r);
    return Refuse(status::kBadRequest, "请求有误：type 应为 cash 或 rank");
}

// The cash tiers only: the game lists them in order with rising requirements, and learns its score
// targets (withdrawable by their withdraw id) from the game service.
Answer WithdrawConfig(Request& r) {
    json tiers = json::object();
    for (const WithdrawTier& t : r.economy.withdrawTiers)
        tiers[t.id] = {{"cash", Fen(t.cashMilli)},
                       {"logindaylimit", t.loginDays},
                       {"videonumlimit", t.videos},
                       {"levellimit", t.level}};
    return {status::kDone, "", {{"withdrawConfig", tiers}}};
}

Answer WithdrawRecord(Request& r) {
    return Records(r, Withdrawal::Kind::Cash, [](json&, const Withdrawal&) {});
}

Answer WeekRankWithdrawConfig(Request& r) {
    json bands = json::array();
    int degree = 0;
    for (const RewardBand& band : r.economy.boards.rewards)
        bands.push_back({{"degree", ++degree},
                         {"startIndex", band.minRank},
                         {"endIndex", band.maxRank},
                         {"cash", Fen(band.milli)},
                         {"title", Title(band)}});
    return {status::kDone, "", {{"withdrawConfig", {{kRankBoard, bands}}}}};
}

// Last week's reward, valid until this week's board closes; "isValid" 0 once it was withdrawn.
Answer WeekRankRewards(Request& r) {
    json list = json::array();
    if (const auto reward = LastWeekReward(r)) {
        const std::string week = r.calendar.PreviousWeek(r.nowMs);
        list.push_back({{"rankName", kRankBoard},
                        {"rankIndex", reward->rank},
                        {"rankValue", reward->score},
                        {"cash", Fen(reward->milli)},
                        {"recordDate", week},
                        {"validDay", r.calendar.Day(r.calendar.WeekEndMs(r.nowMs) - 1)},
                        {"isValid", RankRewardPaid(r, week) ? 0 : 1}});
    }
    return {status::kDone, "", {{"data", list}}};
}

Answer WeekRankWithdrawRecord(Request& r) {
    return Records(r, Withdrawal::Kind::Rank, [](json& row, const Withdrawal& w) {
        row["rankName"] = w.degree;
        row["rankIndex"] = w.rankIndex;
        row["recordDate"] = w.week;
    });
}

}  // namespace service
