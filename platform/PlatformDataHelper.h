#pragma once
// Host data keys the game reads. The host pushes its data as one JSON object; until a host has given
// any, every key reads as its default.
#include <nlohmann/json.hpp>

#include <string>

namespace game {

class PlatformDataHelper {
public:
    static std::string GetChannel();  // "kChannel", default "default"
    static std::string GetPid();      // "kPid", default "000"
    static bool IsRedVersion();       // "kIsRedVersion", default true

    // The host data last received (the platform manager keeps it current).
    static void SetHostData(nlohmann::json data);
    static const nlohmann::json& hostData();
};

}  // namespace game
