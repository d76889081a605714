#pragma once
// The services' optional byte scrambler. A request of N bytes goes out with byte i XOR ((N + key + i) mod
// 256); an answer comes as a JSON array of integers whose element j, low 8 bits XOR ((key + j) mod 256), is
// byte j. Each service has its own key.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace base {

inline std::vector<std::uint8_t> ScrambleBytes(const std::string& text, std::int64_t key) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const auto n = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t i = 0; i < n; ++i)
        bytes[static_cast<std::size_t>(i)] ^= static_cast<std::uint8_t>(((n + key + i) % 256 + 256) % 256);
    return bytes;
}

// Anything but an array of integers reads as no text.
inline std::string UnscrambleArray(const std::string& text, std::int64_t key) {
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) return {};
    std::string out;
    out.reserve(list.size());
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (!list[j].is_number_integer()) return {};
        const auto low = static_cast<std::uint8_t>(list[j].get<std::int64_t>() & 0xFF);
        const auto mask = static_cast<std::uint8_t>(((key + static_cast<std::int64_t>(j)) % 256 + 256) % 256);
        out.push_back(static_cast<char>(low ^ mask));
    }
    return out;
}

}  // namespace base
