#pragma once
// Bearer tokens of logged-in players: sessions of the store (Sessions.h) that last until the player's next
// login, so any service process on the same database accepts them.
#include <optional>
#include <string>

namespace service {

class Store;

class TokenStore {
public:
    // Without a store no token is issued or found.
    explicit TokenStore(Store* store) : store_(store) {}

    // A fresh token for the player, or empty when none could be made.
    std::string Issue(const std::string& uid);
    // The player holding the token, or nothing when the token is unknown or was replaced.
    std::optional<std::string> Find(const std::string& token) const;

private:
    Store* store_;
};

}  // namespace service
