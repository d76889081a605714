// The red packets: opening, online, per clear (offered, then paid, maybe doubled) and the
// new-player packet with its double. Every amount is drawn here; the client only shows it.
#include <algorithm>

#include "service/Args.h"
#include "service/Handlers.h"

namespace service {

namespace {
using json = nlohmann::json;

// These names key the stored counters and offers and are passed to Credit, so a renamed one would
// no longer find what was kept under the old name.
constexpr const char* kStart = "startRed";
constexpr const char* kOnline = "onlineRed";
constexpr const char* kCrush = "crushRed";
constexpr const char* kNewPlayer = "newPlayer";
constexpr const char* kNewPlayerDouble = "newPlayerDouble";

int Left(const Packet& p, const Counter& today) {
    // Clamped because the limit can be lowered below what was already taken: a limit of 3 with 5
    // taken gives 0, not -2, and the callers that refuse test for exactly 0.
    return std::max(0, p.dailyLimit - today.count);
}

// When the packet may next be taken: its cooldown runs from the last one, across midnight too.
std::int64_t ReadyMs(const Packet& p, const Counter& c) {
    // atMs 0 means none was taken yet, so the packet is ready at once. Otherwise a cooldown of 300
    // seconds after atMs 1,000,000 gives 1,300,000.
    return c.atMs == 0 ? 0 : c.atMs + std::int64_t{p.cooldownSeconds} * 1000;
}

// Works on its own copy of the counter, so the caller's still shows the state before this packet.
void Count(Request& r, const char* name, Counter c) {
    ++c.count;
    c.atMs = r.nowMs;
    r.tx.WriteCounter(r.player.id, name, c);
}

// Here "money" is the new balance and "reward_money" the reward. The clear and new-player answers
// differ: there "money" is the reward and "user_money" the balance.
Answer Paid(std::int64_t reward, std::int64_t balance) {
    return {status::kDone, "", {{"money", Yuan(balance)}, {"reward_money", Yuan(reward)}}};
}
}  // namespace

json StartRedState(const Request& r) {
    const Packet& p = r.economy.startRed;
    return {{"remain_num", Left(p, r.Daily(kStart))}, {"max_money", Yuan(p.amount.maxMilli)}};
}

json OnlineRedState(const Request& r) {
    const Packet& p = r.economy.onlineRed;
    const Counter c = r.Daily(kOnline);
    const int left = Left(p, c);
    return {{"remain_num", left},
            {"max_money", Yuan(left > 0 ? p.amount.maxMilli : 0)},
            {"time", std::max(r.nowMs, ReadyMs(p, c)) / 1000}};
}

bool CrushRedOffered(const Request& r) {
    return r.economy.crushRed.show == 1 && Left(r.economy.crushRed, r.Daily(kCrush)) > 0;
}

bool NewPlayerPacketDue(const Request& r) {
    // Read directly rather than through Daily, because this packet is given once per player and
    // not once per day.
    return r.tx.ReadCounter(r.player.id, kNewPlayer).count == 0;
}

Answer RequestStartRed(Request& r) {
    const Packet& p = r.economy.startRed;
    const Counter c = r.Daily(kStart);
    if (Left(p, c) == 0) return Refuse(status::kRefused, "今日开局红包已领完");
    if (r.nowMs < ReadyMs(p, c)) return Refuse(status::kRefused, "开局红包还在冷却中");
    // All refusals come before the draw, so a refused request credits and counts nothing.
    const std::int64_t reward = r.dice.Amount(p.amount);
    const std::int64_t balance = r.Credit(reward, kStart);
    Count(r, kStart, c);
    return Paid(reward, balance);
}

Answer RequestOnlineRed(Request& r) {
    const Packet& p = r.economy.onlineRed;
    const Counter c = r.Daily(kOnline);
    const int left = Left(p, c);
    if (left == 0) return Refuse(status::kRefused, "今日在线红包已领完");
    if (r.nowMs < ReadyMs(p, c)) return Refuse(status::kRefused, "在线红包还在冷却中");
    const std::int64_t reward = r.dice.Amount(p.amount);
    Answer a = Paid(reward, r.Credit(reward, kOnline));
    Count(r, kOnline, c);
    // `left` was taken before this packet, so another remains only when it is above 1. With a
    // limit of 10 and 9 taken, left is 1 and the answer reports 0 remaining and no next amount.
    a.data["next_max_money"] = Yuan(left > 1 ? p.amount.maxMilli : 0);
    a.data["remain_num"] = left - 1;
    a.data["time"] = (r.nowMs + std::int64_t{p.cooldownSeconds} * 1000) / 1000;
    return a;
}

Answer RequestCrushRedMoney(Request& r) {
    if (!CrushRedOffered(r)) return Refuse(status::kRefused, "今日消除红包已领完");
    if (r.nowMs < ReadyMs(r.economy.crushRed, r.Daily(kCrush)))
        return Refuse(status::kRefused, "消除红包还在冷却中");
    // A new offer replaces an untaken one: the game asks afresh for every packet it shows.
    const std::int64_t offer = r.dice.Amount(r.economy.crushRed.amount);
    // Only the offer is stored. The daily count and the cooldown move when RequestCrushRed pays,
    // so asking alone uses up nothing.
    r.tx.KeepOffer(r.player.id, kCrush, Offer{offer, ""});
    return {status::kDone, "", {{"money", Yuan(offer)}, {"double_money", Yuan(2 * offer)}}};
}

Answer RequestCrushRed(Request& r) {
    Args args("requestCrushRed", r.args);
    const int isDouble = args.Int("isDouble", 0, 1);
    if (!args.ok()) return args.Refusal();
    const Packet& p = r.economy.crushRed;
    const Counter c = r.Daily(kCrush);
    if (Left(p, c) == 0) return Refuse(status::kRefused, "今日消除红包已领完");
    // The amount comes from the kept offer and the client chooses only whether to double it. The
    // cooldown needs no test here, since RequestCrushRedMoney makes no offer while it runs.
    const auto offer = r.tx.FindOffer(r.player.id, kCrush);
    if (!offer) return Refuse(status::kRefused, "没有可领取的消除红包");
    const std::int64_t reward = offer->amount * (isDouble == 1 ? 2 : 1);
    const std::int64_t balance = r.Credit(reward, kCrush);
    // Dropping the offer makes it payable once; the next packet needs a new offer.
    r.tx.DropOffer(r.player.id, kCrush);
    Count(r, kCrush, c);
    // c is still the counter from before Count, so 1 left there means this packet was the last of
    // the day.
    const bool lastToday = Left(p, c) == 1;
    return {status::kDone,
            "",
            {{"money", Yuan(reward)}, {"user_money", Yuan(balance)}, {"is_limit", lastToday ? 1 : 0}}};
}

Answer RequestNuserGetRed(Request& r) {
    if (!NewPlayerPacketDue(r)) return Refuse(status::kRefused, "新人红包已领取");
    const std::int64_t reward = r.dice.Amount(r.economy.newPlayer.amount);
    const std::int64_t balance = r.Credit(reward, kNewPlayer);
    // The double pays the same again, only against the id issued here.
    const std::string did = r.dice.Token();
    // The id goes into the answer in either case, but can be redeemed only if popDouble is 1 and
    // the offer was kept. The offer holds the drawn reward, so the double repeats that amount
    // instead of drawing again.
    if (r.economy.newPlayer.popDouble == 1) r.tx.KeepOffer(r.player.id, kNewPlayerDouble, Offer{reward, did});
    Count(r, kNewPlayer, Counter{r.Today(), 0, 0});
    return {status::kDone, "", {{"money", Yuan(reward)}, {"did", did}, {"user_money", Yuan(balance)}}};
}

Answer RequestNuserDoubleRed(Request& r) {
    Args args("requestNuserDoubleRed", r.args);
    const std::string did = args.Text("did", 64);
    if (!args.ok()) return args.Refusal();
    const auto offer = r.tx.FindOffer(r.player.id, kNewPlayerDouble);
    // The id must match the one kept with the offer, which ties the double to the packet it was
    // issued with.
    if (!offer || offer->token != did) return Refuse(status::kRefused, "该红包无法翻倍");
    const std::int64_t balance = r.Credit(offer->amount, kNewPlayerDouble);
    // No counter is written for the double, so removing the offer is what stops a second payment.
    r.tx.DropOffer(r.player.id, kNewPlayerDouble);
    return {status::kDone, "", {{"money", Yuan(offer->amount)}, {"user_money", Yuan(balance)}}};
}

}  // namespace service
