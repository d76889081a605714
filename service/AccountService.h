#pragma once
// The account service: the client's envelope {"action", "playerid", "packagename", "version", "channel",
// own members…} answered as {"ec":0, …} or {"ec":N, "status":…}, on the game service's store and ledger.
//
// Identity: "login" carries "uid" (the host's player) and "ticket" (from the host's getAccountTicket) and
// answers "playerid" and a session "token"; every other envelope must carry that "token", and its player
// is the token's, never the envelope's "playerid". Sessions are kept in the store (as the token's digest),
// so any service process on the same database knows them. A withdrawal carries "requestid", its idempotency key.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "service/GameService.h"

namespace service {

class AccountService {
public:
    static constexpr std::int64_t kSessionMs = 24 * 3600 * 1000LL;

    explicit AccountService(GameService& game) : game_(game) {}

    // One envelope; safe from any thread.
    nlohmann::json Handle(const nlohmann::json& envelope);

private:
    Answer Login(const nlohmann::json& envelope, std::string& token);

    GameService& game_;
};

}  // namespace service
