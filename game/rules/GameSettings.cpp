/*
 * Loads the game settings, looks up the milestone for a score and prepares its text for display.
 * The stored text keeps its backslash-n pairs; EncourageDisplayText converts a copy.
 */
#include "game/rules/GameSettings.h"

#include "base/JsonReader.h"

namespace rules {

const EncourageData* GameSettings::GetEncourage(int score) const {
    const EncourageData* found = nullptr;
    // The scan runs to the end, so a later entry wins: milestones 100, 300 and 200 in that order
    // give the 200 one for score 350.
    for (auto& e : encourages)
        if (e.score <= score) found = &e;
    return found;
}

std::string EncourageDisplayText(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The length test keeps a lone backslash at the end as it is and avoids reading past the
        // text.
        if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(t[i]);
        }
    }
    return out;
}

void ReadJson(base::JsonReader& rd, const nlohmann::json& root, GameSettings& out, const std::string& at) {
    if (const auto* r = rd.Object(root, "reliveLimit", at)) {
        rd.Int(*r, "score", out.reliveLimit.score, at + "reliveLimit.");
        rd.Int(*r, "gameTime", out.reliveLimit.gameTime, at + "reliveLimit.");
    }
    if (const auto* a = rd.Object(root, "gameAdLimit", at)) rd.Int(*a, "gameTime", out.gameAdLimit.gameTime, at + "gameAdLimit.");
    rd.Int(root, "videoForItemNum", out.videoForItemNum, at);
    rd.Objects(root, "encourages", at, [&](const nlohmann::json& e, const std::string& path) {
        // The entry is added before its fields are read, so a bad value does not remove the
        // milestone from the list.
        EncourageData& d = out.encourages.emplace_back();
        rd.Int(e, "id", d.id, path);
        rd.Int(e, "score", d.score, path);
        rd.Field(e, "encourageText", d.encourageText, path);
    });
}

}  // namespace rules
