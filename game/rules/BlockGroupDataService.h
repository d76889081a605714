#pragma once
// The shape catalogue (assets/settings/BlockGroupDataService.json).
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

#include "game/rules/BlockGroupData.h"

namespace base {
class JsonReader;
}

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
};

// A wrong value leaves its field at the default, with an error in the reader; the rest is read. A shape
// whose id, size or cells are wrong or do not agree is left out.
void ReadJson(base::JsonReader& rd, const nlohmann::json& root, BlockGroupDataService& out, const std::string& at);

}  // namespace rules
