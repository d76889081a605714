#pragma once
// Session tokens kept in the store, so that any service process on the same database accepts them. Only a
// token's SHA-256 is kept: a dump of the store or a log line never yields a usable token. A player holds
// one session of each kind; opening one ends the last.
#include <cstdint>
#include <optional>
#include <string>

#include "service/Store.h"

namespace service {

// A fresh token (64 hex digits from 32 random bytes), or empty when no randomness was had or the store
// failed.
std::string OpenSession(Store& store, const std::string& kind, PlayerId id, std::int64_t expiresMs);
// The player holding the token, their row locked (StoreTx::SessionHolder), or nothing when it is unknown,
// replaced or expired at `nowMs`. Looked up in the request's own transaction, which costs no second one.
std::optional<Player> SessionOf(StoreTx& tx, const std::string& kind, const std::string& token,
                                std::int64_t nowMs);
// Whether the text has the form OpenSession gives; anything else is no token, without a look in the store.
bool TokenShaped(const std::string& text);

}  // namespace service
