#pragma once
// Score brackets with the weight of every shape (assets/settings/BlockTypeCtrlService.json).
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base {
class JsonReader;
}

namespace rules {

struct BlockTypeData {
    int maxScore = 0;
    std::string ratio;  // comma-separated integers; entry k weighs shape id k + 1
};

struct BlockTypeCtrlService {
    std::vector<BlockTypeData> BlockTypeConfig;

    // Index of the first bracket whose maxScore >= score; -1 when the score is above all of them.
    int BracketIndex(int score) const;
};

// A ratio entry is about a percentage of the draw (negative and past 100 included); the bounds keep the
// running sums of a draw far from overflow.
inline constexpr int kMaxRatioEntry = 1000;
inline constexpr std::size_t kMaxRatioEntries = 256;
// The entries of a ratio string; false when an entry is not an integer within the bounds.
bool SplitRatio(std::string_view ratio, std::vector<int>& out);

// A wrong value leaves its field at the default, with an error in the reader; the rest is read.
void ReadJson(base::JsonReader& rd, const nlohmann::json& root, BlockTypeCtrlService& out, const std::string& at);

}  // namespace rules
