#pragma once
// Bearer tokens of logged-in players: sessions of the store (Sessions.h) that last until the player's next
// login, so any service process on the same database accepts them.
#include <string>

#include <nlohmann/json.hpp>

#include "service/GameService.h"

namespace service {

class TokenStore {
public:
    explicit TokenStore(GameService& service) : service_(service) {}

    // A fresh token for the player, or empty when none could be made.
    std::string Issue(const std::string& uid);
    // GameService::Handle for the token's holder, the token checked in the request's own transaction:
    // status::kSignedOut when it is unknown or was replaced.
    Answer Handle(const std::string& token, const std::string& method, const nlohmann::json& args,
                  const std::string& idempotencyKey);

private:
    GameService& service_;
};

}  // namespace service
