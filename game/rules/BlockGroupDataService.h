#pragma once
// The shape catalogue (assets/settings/BlockGroupDataService.json).
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "game/rules/BlockGroupData.h"

namespace rules {

// Shape ids index a table, so a catalogue's ids stay small.
inline constexpr int kMaxGroupId = 1023;

struct BlockGroupDataService {
    std::vector<BlockGroupData> groups;

    // First shape with that id, or null.
    const BlockGroupData* GetGroupData(int id) const;
    // Classes A-B / A-C, in catalogue order.
    std::vector<const BlockGroupData*> GetRevivalGroup() const;
    std::vector<const BlockGroupData*> GetRefreshGroup() const;

    // Empty on success; otherwise one line saying what is wrong (the caller keeps the defaults).
    static std::string Parse(std::string_view text, BlockGroupDataService& out);
};

void from_json(const nlohmann::json& j, BlockGroupDataService& out);

}  // namespace rules
