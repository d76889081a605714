/*
 * Hands out random session tokens and turns them back into players, hashing the token on both ways
 * so that the store deals only in digests.
 */
#include "service/Sessions.h"

#include <openssl/sha.h>

#include <array>

#include "service/AccountTickets.h"

namespace service {

namespace {
constexpr std::size_t kTokenBytes = 32;

std::string Sha256Hex(const std::string& text) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return Hex(digest.data(), digest.size());
}
}  // namespace

std::string OpenSession(Store& store, const std::string& kind, PlayerId id, std::int64_t expiresMs) {
    std::string token = RandomHex(kTokenBytes);
    if (token.empty()) return "";
    // Made outside the transaction, so a rerun of the work writes the same digest. The token is
    // returned only once that digest is committed.
    const std::string digest = Sha256Hex(token);
    return store.Transact([&](StoreTx& tx) { tx.KeepSession(kind, id, digest, expiresMs); }) ? token : "";
}

std::optional<Player> SessionOf(StoreTx& tx, const std::string& kind, const std::string& token,
                                std::int64_t nowMs) {
    if (token.empty()) return std::nullopt;
    return tx.SessionHolder(kind, Sha256Hex(token), nowMs);
}

bool TokenShaped(const std::string& text) {
    // Two digits per byte, 2 * 32 = 64, and lowercase only.
    return text.size() == 2 * kTokenBytes && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace service
