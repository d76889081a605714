/*
 * Loads the score brackets, finds the bracket for a score and turns ratio text into integers.
 * ReadJson calls SplitRatio just to check the text and throws the numbers away; the bracket keeps
 * the string, and Generator splits it again when it builds its tables.
 */
#include "game/rules/BlockTypeCtrlService.h"

#include <charconv>

#include "base/Trim.h"
#include "base/JsonReader.h"

namespace rules {

int BlockTypeCtrlService::BracketIndex(int score) const {
    // The first match in stored order wins, so maxScore has to ascend: with 100 and 500, score 100
    // gives 0, 101 gives 1 and 501 gives -1.
    for (std::size_t i = 0; i < BlockTypeConfig.size(); ++i)
        if (BlockTypeConfig[i].maxScore >= score) return static_cast<int>(i);
    return -1;
}

bool SplitRatio(std::string_view ratio, std::vector<int>& out) {
    out.clear();
    std::size_t start = 0;
    while (true) {
        std::size_t end = ratio.find(',', start);
        std::string_view e = base::Trim(ratio.substr(start, end == std::string_view::npos ? ratio.npos : end - start));
        // from_chars does not accept a leading plus, so "+5" is reduced to "5" first.
        if (!e.empty() && e.front() == '+') e.remove_prefix(1);
        int v = 0;
        auto [p, ec] = std::from_chars(e.data(), e.data() + e.size(), v);
        // The parse must reach the end of the entry: "12x" fails, and so do "1,,2" and an empty
        // ratio.
        if (e.empty() || ec != std::errc{} || p != e.data() + e.size()) return false;
        if (v < -kMaxRatioEntry || v > kMaxRatioEntry || out.size() == kMaxRatioEntries) return false;
        out.push_back(v);
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

void ReadJson(base::JsonReader& rd, const nlohmann::json& root, BlockTypeCtrlService& out, const std::string& at) {
    std::vector<int> entries;
    rd.Objects(root, "BlockTypeConfig", at, [&](const nlohmann::json& e, const std::string& path) {
        BlockTypeData& b = out.BlockTypeConfig.emplace_back();
        rd.Int(e, "maxScore", b.maxScore, path);
        const std::size_t before = rd.failures();
        rd.Field(e, "ratio", b.ratio, path);
        // An unchanged failure count means Field raised no error, so one bad ratio is not reported
        // twice.
        if (rd.failures() == before && !SplitRatio(b.ratio, entries)) {
            rd.Fail(path + "ratio", "entries must be integers from -1000 to 1000, at most 256 of them");
            b.ratio.clear();
        }
    });
}

}  // namespace rules
