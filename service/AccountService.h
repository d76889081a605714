#pragma once
// The account service: the client's envelope {"action", "playerid", "packagename", "version", "channel",
// own members…} answered as {"ec":0, …} or {"ec":N, "status":…}, on the game service's store and ledger.
//
// Identity: "login" carries "uid" (the host's player) and "ticket" (from the host's getAccountTicket) and
// answers "playerid" and a session "token"; every other envelope must carry that "token", and its player
// is the token's, never the envelope's "playerid". A withdrawal carries "requestid", its idempotency key.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "service/GameService.h"
#include "service/Store.h"

namespace service {

class AccountService {
public:
    static constexpr std::int64_t kSessionMs = 24 * 3600 * 1000LL;

    explicit AccountService(GameService& game) : game_(game) {}

    // One envelope; safe from any thread.
    nlohmann::json Handle(const nlohmann::json& envelope);

private:
    Answer Login(const nlohmann::json& envelope, std::string& token);
    std::optional<PlayerId> SessionPlayer(const nlohmann::json& envelope);

    struct Session {
        PlayerId player = 0;
        std::int64_t expiresMs = 0;
    };
    GameService& game_;
    std::mutex mutex_;
    std::unordered_map<std::string, Session> sessions_;  // by token; in memory only
};

}  // namespace service
