#include "service/server/TokenStore.h"

#include <array>

#include <openssl/rand.h>
#include <openssl/sha.h>

namespace service {

namespace {
std::string Hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(2 * n, '0');
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return out;
}
}  // namespace

std::string TokenStore::Digest(const std::string& text) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return Hex(digest.data(), digest.size());
}

std::string TokenStore::Issue(const std::string& uid) {
    std::array<unsigned char, 32> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return "";
    std::string token = Hex(bytes.data(), bytes.size());
    std::string digest = Digest(token);
    std::lock_guard lock(mutex_);
    if (auto old = digestByUid_.find(uid); old != digestByUid_.end()) uidByDigest_.erase(old->second);
    uidByDigest_[digest] = uid;
    digestByUid_[uid] = std::move(digest);
    return token;
}

std::optional<std::string> TokenStore::Find(const std::string& token) const {
    const std::string digest = Digest(token);
    std::lock_guard lock(mutex_);
    auto it = uidByDigest_.find(digest);
    if (it == uidByDigest_.end()) return std::nullopt;
    return it->second;
}

}  // namespace service
