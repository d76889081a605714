#pragma once
// Revival thresholds, the advertisement interval and the score milestones (assets/settings/GameSettings.json).
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace base {
class JsonReader;
}

namespace rules {

struct ReliveLimit {
    int score = 250;
    int gameTime = 90;  // seconds
};

struct GameNativeShowLimit {
    int gameTime = 60;  // seconds
};

struct EncourageData {
    int id = 0;
    int score = 0;
    std::string encourageText;  // a literal "\n" stands for a line break
};

struct GameSettings {
    ReliveLimit reliveLimit;
    GameNativeShowLimit gameAdLimit;
    int videoForItemNum = 1;
    std::vector<EncourageData> encourages;

    // The last milestone whose score <= score, or null.
    const EncourageData* GetEncourage(int score) const;
};

// The text to show: each literal backslash-n becomes a line break.
std::string EncourageDisplayText(std::string_view encourageText);

// A wrong value leaves its field at the default, with an error in the reader; the rest is read.
void ReadJson(base::JsonReader& rd, const nlohmann::json& root, GameSettings& out, const std::string& at);

}  // namespace rules
