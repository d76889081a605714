#pragma once
// Host data keys the game reads, through the platform manager's cache; a key the host does not give
// reads as its default.
#include <string>

namespace game {

class PlatformDataHelper {
public:
    static constexpr const char* kDefaultAvatarUrl = "https://img.veltro.example/avatar/default.png";

    static std::string GetChannel();    // "kChannel", default "default"
    static std::string GetPid();        // "kPid", default "000"
    static std::string GetNickname();   // "kNickname", re-read from the host, default "游客"
    static std::string GetAvatarUrl();  // "kAvatarUrl", re-read from the host
    static bool IsRedVersion();         // "kIsRedVersion", default true
};

}  // namespace game
