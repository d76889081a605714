/*
 * Compares the grants that Traffic recorded for each player with what the service and its store
 * say, and adds a line to faults for each mismatch instead of stopping there. Answers asks over
 * HTTP and needs running instances; Store opens the database directly and reads the ledgers. Both
 * take the sum from Answered as the expected amount.
 */
#include "service/loadtest/LedgerCheck.h"

#include <cmath>
#include <iostream>

#include "service/Store.h"

namespace loadtest {

namespace {
// An unanswered or refused grant has milli 0 and adds nothing: 300, 0 and 200 give 500 with two
// paying. The count is added to *paying, not reset, so Answers can run it up over all players.
std::int64_t Answered(const Player& p, long* paying = nullptr) {
    std::int64_t sum = 0;
    for (const Grant& g : p.grants) {
        sum += g.milli;
        if (paying && g.milli > 0) ++*paying;
    }
    return sum;
}

// Rounds to the nearest thousandth, so 0.29 becomes 290 even if the product lands just below it. A
// missing or non-numeric amount gives -1, which shows as a mismatch rather than passing for zero.
std::int64_t Milli(const nlohmann::json& yuan) {
    return yuan.is_number() ? std::llround(yuan.get<double>() * 1000) : -1;
}
}  // namespace

void LedgerCheck::Answers(const Traffic& traffic, const Instances& instances) {
    for (const Player& p : traffic.players()) {
        grants += static_cast<long>(p.grants.size());
        paidMilli += Answered(p, &paying);
        // Asking the instance after the home one shows whether the amount is seen by another
        // process too. With three instances, home 2 asks 0; with a single one it is the home
        // itself.
        const int other = (p.home + 1) % instances.count();
        const auto data = Post(instances.port(other), "/api/getGameData", nlohmann::json::object(), p.token);
        const std::int64_t reported = data ? Milli((*data)["data"]["totalCash"]) : -1;
        if (reported != Answered(p))
            faults.push_back(p.device + ": the service reports " + std::to_string(reported) + " for " +
                             std::to_string(Answered(p)) + " answered");
        // Only a first grant that paid is sent again, since its amount is what the second answer
        // is compared with.
        if (p.grants.empty() || p.grants.front().milli == 0) continue;
        const Grant& first = p.grants.front();
        // The balance was read before this, so a second payment made here would not show above; it
        // would show in Store, as a larger balance and one more ledger entry.
        const auto again = Post(instances.port(other), "/api/requestStartRed", nlohmann::json::object(), p.token, first.key);
        ++replayed;
        if (!again || Milli((*again)["data"]["reward_money"]) != first.milli)
            faults.push_back(p.device + ": " + first.key + " sent again did not get its first answer");
    }
}

void LedgerCheck::Store(const Traffic& traffic, const std::string& location) {
    const auto store = service::OpenStore(location, [](const std::string& line) { std::cerr << line << '\n'; });
    if (!store) {
        faults.push_back("the store cannot be opened");
        return;
    }
    for (const Player& p : traffic.players()) {
        long paid = 0;
        const std::int64_t answered = Answered(p, &paid);
        std::vector<service::LedgerEntry> ledger;
        std::int64_t balance = -1;
        // The uid must be numeric, as std::stoll throws on an empty string; the players have to be
        // logged in before this runs.
        const service::PlayerId id = std::stoll(p.uid);
        // Ledger and balance are read in one transaction, so that they can be compared with each
        // other.
        if (!store->Transact([&](service::StoreTx& tx) {
                ledger = tx.Ledger(id);
                balance = tx.Balance(id);
            })) {
            faults.push_back(p.device + ": the store cannot be read");
            continue;
        }
        std::int64_t sum = 0;
        for (const auto& entry : ledger) sum += entry.amount;
        // The entry count is checked besides the sums because one grant of 300 booked as 100 and
        // 200 would leave both sums right.
        if (sum != answered || balance != answered || static_cast<long>(ledger.size()) != paid)
            faults.push_back(p.device + ": " + std::to_string(ledger.size()) + " ledger entries summing to " +
                             std::to_string(sum) + ", balance " + std::to_string(balance) + ", for " +
                             std::to_string(paid) + " paying grants answered with " + std::to_string(answered));
    }
}

}  // namespace loadtest
