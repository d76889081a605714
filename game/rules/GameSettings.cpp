#include "game/rules/GameSettings.h"

#include "game/rules/SettingsJson.h"

namespace rules {

const EncourageData* GameSettings::GetEncourage(int score) const {
    const EncourageData* found = nullptr;
    for (auto& e : encourages)
        if (e.score <= score) found = &e;
    return found;
}

std::string EncourageDisplayText(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(t[i]);
        }
    }
    return out;
}

std::string GameSettings::Parse(std::string_view text, GameSettings& out) {
    base::JsonReader rd("GameSettings");
    const auto* root = rd.Root(text);
    if (!root) return rd.error();
    if (const auto* r = rd.Object(*root, "reliveLimit", "")) {
        rd.Int(*r, "score", out.reliveLimit.score, "reliveLimit.");
        rd.Int(*r, "gameTime", out.reliveLimit.gameTime, "reliveLimit.");
    }
    if (const auto* a = rd.Object(*root, "gameAdLimit", "")) rd.Int(*a, "gameTime", out.gameAdLimit.gameTime, "gameAdLimit.");
    rd.Int(*root, "videoForItemNum", out.videoForItemNum, "");
    rd.Objects(*root, "encourages", "", [&](const nlohmann::json& e, const std::string& at) {
        EncourageData& d = out.encourages.emplace_back();
        rd.Int(e, "id", d.id, at);
        rd.Int(e, "score", d.score, at);
        rd.Field(e, "encourageText", d.encourageText, at);
    });
    return rd.error();
}

void from_json(const nlohmann::json& j, GameSettings& out) { settings::FromJsonOrThrow(j, out); }

}  // namespace rules
