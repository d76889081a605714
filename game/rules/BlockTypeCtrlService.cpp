#include "game/rules/BlockTypeCtrlService.h"

#include <charconv>

#include "game/rules/SettingsJson.h"

namespace rules {

int BlockTypeCtrlService::BracketIndex(int score) const {
    for (std::size_t i = 0; i < BlockTypeConfig.size(); ++i)
        if (BlockTypeConfig[i].maxScore >= score) return static_cast<int>(i);
    return -1;
}

bool SplitRatio(std::string_view ratio, std::vector<int>& out) {
    out.clear();
    std::size_t start = 0;
    while (true) {
        std::size_t end = ratio.find(',', start);
        std::string_view e = ratio.substr(start, end == std::string_view::npos ? ratio.npos : end - start);
        while (!e.empty() && (e.front() == ' ' || e.front() == '\t')) e.remove_prefix(1);
        while (!e.empty() && (e.back() == ' ' || e.back() == '\t')) e.remove_suffix(1);
        if (!e.empty() && e.front() == '+') e.remove_prefix(1);
        int v = 0;
        auto [p, ec] = std::from_chars(e.data(), e.data() + e.size(), v);
        if (e.empty() || ec != std::errc{} || p != e.data() + e.size()) return false;
        out.push_back(v);
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::string BlockTypeCtrlService::Parse(std::string_view text, BlockTypeCtrlService& out) {
    settings::Reader rd("BlockTypeCtrlService");
    const auto* root = rd.Root(text);
    if (!root) return rd.error();
    const auto* list = rd.Array(*root, "BlockTypeConfig", "");
    if (!list) return rd.error();
    std::vector<int> entries;
    for (std::size_t i = 0; i < list->size() && rd.ok(); ++i) {
        const auto& e = (*list)[i];
        std::string at = "BlockTypeConfig[" + std::to_string(i) + "].";
        if (!e.is_object()) {
            rd.Fail(at.substr(0, at.size() - 1), "expected an object");
            break;
        }
        BlockTypeData b;
        rd.Int(e, "maxScore", b.maxScore, at);
        rd.String(e, "ratio", b.ratio, at);
        if (rd.ok() && !SplitRatio(b.ratio, entries)) rd.Fail(at + "ratio", "every entry must be an integer");
        out.BlockTypeConfig.push_back(std::move(b));
    }
    return rd.error();
}

void from_json(const nlohmann::json& j, BlockTypeCtrlService& out) { settings::FromJsonOrThrow(j, out); }

}  // namespace rules
