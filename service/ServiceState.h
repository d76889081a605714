#pragma once
// What the game service and the account service share: one store (one ledger), one economy, one calendar
// and clock, and the run of a handler inside one transaction with its kept answer.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "service/AccountTickets.h"
#include "service/Calendar.h"
#include "service/Economy.h"
#include "service/GameService.h"
#include "service/Handlers.h"
#include "service/Store.h"

namespace service {

// The player id of a uid text, or nothing when it is not one.
std::optional<PlayerId> ParseUid(const std::string& uid);

// Who sent a request, found inside the request's own transaction with their row locked (StoreTx::FindPlayer).
struct Caller {
    std::function<std::optional<Player>(StoreTx&)> find;
    Answer nobody;  // when find finds no one
};
Caller PlayerCaller(PlayerId id);
// The holder of a session token of `kind` (Sessions.h), unless it is replaced or expired at `nowMs`.
Caller SessionCaller(std::string kind, std::string token, std::int64_t nowMs);

struct ServiceState {
    explicit ServiceState(Options o);

    // The handler for the caller in one transaction, which also finds the caller: Caller::nobody when it
    // finds no one. A key already answered for this player returns that first answer and changes nothing.
    Answer Run(const Caller& caller, const std::string& method, const Handler& handler, const nlohmann::json& args,
               const std::string& idempotencyKey);
    // Counts today as a day the player logged in. False when there is no such player or the storage failed.
    bool CountLogin(PlayerId id);

    Options options;
    std::function<void(const std::string&)> log;
    std::function<std::int64_t()> clock;
    std::unique_ptr<Store> store;
    Economy economy;
    Calendar calendar;
    Dice dice;
    AccountTickets tickets;
};

}  // namespace service
