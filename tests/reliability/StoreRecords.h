#pragma once
// The records the kill harness's writer saves: six keys, each holding the batch number and a payload that is
// a pure function of (key, number), so a reader can tell a complete record from a torn or mixed one.
#include <cstdint>
#include <string>

#include "engine/store/Record.h"

namespace reliability {

inline const char* const kKeys[] = {"AudioDB", "UserGameData", "GameSaveData", "CpUserData", "VelUserData", "RedPackData"};

inline std::string Payload(const std::string& key, std::int64_t seq) {
    std::uint64_t x = static_cast<std::uint64_t>(seq) * 0x9E3779B97F4A7C15ull ^ std::hash<std::string>{}(key);
    std::string out(2000 + static_cast<std::size_t>(seq * 131 % 4000), ' ');
    for (char& c : out) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        c = static_cast<char>('a' + x % 26);
    }
    return out;
}

struct Batch {
    std::int64_t seq = 0;
    std::string key;
    std::string payload;
    BP_RECORD(Batch, 1, seq, key, payload)
};

}  // namespace reliability
