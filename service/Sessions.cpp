#include "service/Sessions.h"

#include <openssl/sha.h>

#include <array>

#include "service/AccountTickets.h"

namespace service {

namespace {
std::string Sha256Hex(const std::string& text) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return Hex(digest.data(), digest.size());
}
}  // namespace

std::string OpenSession(Store& store, const std::string& kind, PlayerId id, std::int64_t expiresMs) {
    std::string token = RandomHex(32);
    if (token.empty()) return "";
    const std::string digest = Sha256Hex(token);
    return store.Transact([&](StoreTx& tx) { tx.KeepSession(kind, id, digest, expiresMs); }) ? token : "";
}

std::optional<PlayerId> SessionOf(Store& store, const std::string& kind, const std::string& token,
                                  std::int64_t nowMs) {
    if (token.empty()) return std::nullopt;
    const std::string digest = Sha256Hex(token);
    std::optional<PlayerId> id;
    if (!store.Transact([&](StoreTx& tx) { id = tx.SessionPlayer(kind, digest, nowMs); })) return std::nullopt;
    return id;
}

}  // namespace service
