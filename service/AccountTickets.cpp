/*
 * Signs and checks login tickets with a secret key that several processes can share through a
 * file. The constructor reads the key or makes it, and settles which process wins when two start
 * together. Issue and Valid both rely on Sign, so they agree only while the key and the message
 * layout are the same.
 */
#include "service/AccountTickets.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace service {

namespace {
constexpr std::size_t kKeyBytes = 32;

// Made with O_EXCL and mode 0600, so two processes never write different keys and no one else reads it.
bool MakeKey(const std::string& path, const std::string& key) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    // A short write counts as failure, and the file is closed in either case.
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    return ::close(fd) == 0 && written;
}

// A key of any length but 64 digits is treated as absent, which covers a file another process has
// created but not finished writing.
std::string ReadKey(const std::string& path) {
    std::string key;
    std::ifstream(path) >> key;
    return key.size() == 2 * kKeyBytes ? key : "";
}
}  // namespace

std::string Hex(const unsigned char* bytes, std::size_t n) {
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) out += fmt::format("{:02x}", bytes[i]);
    return out;
}

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) return "";
    return Hex(raw.data(), raw.size());
}

AccountTickets::AccountTickets(const std::string& keyPath) {
    key_ = ReadKey(keyPath);
    if (!key_.empty()) return;
    const std::string fresh = RandomHex(kKeyBytes);
    if (!fresh.empty() && MakeKey(keyPath, fresh)) {
        key_ = fresh;
    } else {
        // Another service made it first (the game's and the account's start together) and may still be
        // writing it.
        key_ = ReadKey(keyPath);
        // Waits up to about a second, 100 tries of 10 ms, before giving up with an error.
        for (int tries = 0; key_.empty() && tries < 100; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            key_ = ReadKey(keyPath);
        }
    }
    if (key_.empty()) error_ = "account tickets: cannot read or make the key at " + keyPath;
}

AccountTickets AccountTickets::WithKey(std::string key) {
    AccountTickets tickets;
    tickets.key_ = std::move(key);
    if (tickets.key_.empty()) tickets.error_ = "account tickets: the store holds no key";
    return tickets;
}

std::string AccountTickets::Sign(const std::string& uid, const std::string& expiry) const {
    // The dot keeps the two parts apart: uid 1 with expiry 23 and uid 12 with expiry 3 would
    // otherwise sign the same text. The key is used as its hex text, not decoded.
    const std::string message = uid + "." + expiry;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length))
        return "";
    return Hex(mac, length);
}

std::string AccountTickets::Issue(const std::string& uid, std::int64_t nowMs) const {
    if (key_.empty()) return "";
    const std::string expiry = std::to_string((nowMs + kLifetimeMs) / 1000);
    const std::string mac = Sign(uid, expiry);
    return mac.empty() ? "" : expiry + "." + mac;
}

bool AccountTickets::Valid(const std::string& uid, const std::string& ticket, std::int64_t nowMs) const {
    const auto dot = ticket.find('.');
    // At most 12 digits may precede the dot, so the expiry in milliseconds stays below 10^15 and
    // cannot overflow 64 bits.
    if (key_.empty() || dot == std::string::npos || dot == 0 || dot > 12) return false;
    const std::string expiry = ticket.substr(0, dot);
    // Digits only, so the conversion below cannot throw and no sign is accepted.
    if (expiry.find_first_not_of("0123456789") != std::string::npos) return false;
    if (std::stoll(expiry) * 1000 < nowMs) return false;
    const std::string expected = Sign(uid, expiry);
    const std::string given = ticket.substr(dot + 1);
    // Sizes are compared first because CRYPTO_memcmp reads that many bytes from both sides; its
    // time does not depend on where they differ.
    return !expected.empty() && given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), expected.size()) == 0;
}

}  // namespace service
