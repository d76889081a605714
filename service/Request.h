#pragma once
// What a handler sees: the player, the arguments, the economy and the open transaction.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "base/SplitMix64.h"
#include "service/AccountTickets.h"
#include "service/Calendar.h"
#include "service/Economy.h"
#include "service/GameService.h"
#include "service/Store.h"

namespace service {

// Amounts and tokens drawn from one generator shared by every thread.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : rng_(seed) {}
    std::int64_t Amount(const MoneyRange& range);
    std::string Token();

private:
    std::mutex mutex_;
    base::SplitMix64 rng_;
};

struct Request {
    StoreTx& tx;
    const Player& player;
    const nlohmann::json& args;
    const Economy& economy;
    const Calendar& calendar;
    Dice& dice;
    const std::function<void(const std::string&)>& log;
    std::int64_t nowMs;
    const AccountTickets& tickets;
    const std::string& avatarBase;

    // The player's own picture, else the generated avatar's address.
    std::string Pic(const std::string& own, std::int64_t id) const {
        return own.empty() && !avatarBase.empty() ? avatarBase + std::to_string(id) + ".png" : own;
    }
    std::string Today() const { return calendar.Day(nowMs); }
    std::string ThisWeek() const { return calendar.Week(nowMs); }
    // The counter `name` as it stands today: its count restarts at 0 on a new day.
    Counter Daily(const std::string& name) const;
    std::int64_t Credit(std::int64_t amount, const std::string& reason) const {
        return tx.Credit(player.id, amount, reason, nowMs);
    }
};

inline double Yuan(std::int64_t milli) {
    return static_cast<double>(milli) / 1000.0;
}

// The account service's wire: whole fen.
inline std::int64_t Fen(std::int64_t milli) {
    return milli / 10;
}

inline Answer Refuse(int status, std::string msg) {
    return Answer{status, std::move(msg), nlohmann::json::object()};
}

}  // namespace service
