#pragma once
// Every ledger against what the clients were told. Per player, the sum of the answered grants is the balance
// the service reports, the balance the store holds and the sum of its ledger, with one ledger entry per paying
// grant (a key paid twice adds one, a lost grant misses one); and a grant sent again under its key gets the
// first answer.
#include <cstdint>
#include <string>
#include <vector>

#include "service/loadtest/Instances.h"
#include "service/loadtest/Traffic.h"

namespace loadtest {

struct LedgerCheck {
    long grants = 0, paying = 0, replayed = 0;
    std::int64_t paidMilli = 0;
    std::vector<std::string> faults;

    // While the instances run: the reported balances, and each player's first grant sent again.
    void Answers(const Traffic& traffic, const Instances& instances);
    // Once they stopped: the store itself, at `location` (a SQLite file or a postgresql:// URL).
    void Store(const Traffic& traffic, const std::string& location);
};

}  // namespace loadtest
