#pragma once
// Bearer tokens of logged-in players. Only a token's SHA-256 is kept, so a dump of the process memory or a
// log line never yields a usable token; a player's new login replaces the previous token.
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace service {

class TokenStore {
public:
    // A fresh token for the player (64 hex digits from 32 random bytes), or empty when no randomness was had.
    std::string Issue(const std::string& uid);
    // The player holding the token, or nothing when the token is unknown or was replaced.
    std::optional<std::string> Find(const std::string& token) const;

    // Lower-case hex of the SHA-256 of `text`; also the rate limiter's key for a token.
    static std::string Digest(const std::string& text);

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::string> uidByDigest_;
    std::unordered_map<std::string, std::string> digestByUid_;
};

}  // namespace service
