#pragma once
// What the game asks of the device: the frame rate to pace to and whether the screen may dim and sleep.
// The window loop applies both every frame; headless runs have no screen and a fixed step. What the
// application is: its package identifier and version text, the build's own (tests may change them).
#include <string>
#include <utility>

namespace engine {

class Application {
public:
    static constexpr int kDefaultFrameRate = 60;
    static int targetFrameRate() { return targetFrameRate_; }
    // Outside 1–240 the default is used.
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps >= 1 && fps <= 240 ? fps : kDefaultFrameRate; }
    static bool screenNeverSleeps() { return screenNeverSleeps_; }
    static void SetScreenNeverSleeps(bool never) { screenNeverSleeps_ = never; }
    static const std::string& identifier() { return identifier_; }
    static void SetIdentifier(std::string id) { identifier_ = std::move(id); }
    static const std::string& version() { return version_; }
    static void SetVersion(std::string version) { version_ = std::move(version); }

private:
    static inline int targetFrameRate_ = kDefaultFrameRate;
    static inline bool screenNeverSleeps_ = false;
    static std::string identifier_;
    static std::string version_;
};

}  // namespace engine
