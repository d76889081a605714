#pragma once
// Short-lived tickets the host hands the game so that it can open an account-service session as the
// host's player: "<expiry unix s>.<HMAC-SHA-256 of uid and expiry, hex>". The key is made once and never
// logged; it is kept in the service's data directory (owner-only), or in a store shared by several
// processes, so that a ticket issued by one is accepted by all.
#include <cstdint>
#include <string>

namespace service {

class AccountTickets {
public:
    static constexpr std::int64_t kLifetimeMs = 10 * 60 * 1000;

    // Reads the key at `keyPath`, making it on first use. Without a key no ticket is issued or accepted;
    // `error` then says why.
    explicit AccountTickets(const std::string& keyPath);
    // With the key given (64 hex digits); an empty one is an error.
    static AccountTickets WithKey(std::string key);

    const std::string& error() const { return error_; }
    // Empty without a key.
    std::string Issue(const std::string& uid, std::int64_t nowMs) const;
    bool Valid(const std::string& uid, const std::string& ticket, std::int64_t nowMs) const;

private:
    AccountTickets() = default;
    std::string Sign(const std::string& uid, const std::string& expiry) const;

    std::string key_;
    std::string error_;
};

// 2n lower-case hex digits of n random bytes, or empty when no randomness was had.
std::string RandomHex(std::size_t bytes);
// Lower-case hex of the bytes.
std::string Hex(const unsigned char* bytes, std::size_t n);

}  // namespace service
