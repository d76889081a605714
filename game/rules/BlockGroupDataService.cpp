#include "game/rules/BlockGroupDataService.h"

#include "game/rules/SettingsJson.h"

namespace rules {

const BlockGroupData* BlockGroupDataService::GetGroupData(int id) const {
    for (auto& g : groups)
        if (g.id == id) return &g;
    return nullptr;
}

namespace {
std::vector<const BlockGroupData*> UpTo(const std::vector<BlockGroupData>& groups, BlockGroupHardType last) {
    std::vector<const BlockGroupData*> out;
    for (auto& g : groups)
        if (static_cast<int>(g.blockGroupHardType) <= static_cast<int>(last)) out.push_back(&g);
    return out;
}
}  // namespace

std::vector<const BlockGroupData*> BlockGroupDataService::GetRevivalGroup() const {
    return UpTo(groups, BlockGroupHardType::B);
}
std::vector<const BlockGroupData*> BlockGroupDataService::GetRefreshGroup() const {
    return UpTo(groups, BlockGroupHardType::C);
}

std::string BlockGroupDataService::Parse(std::string_view text, BlockGroupDataService& out) {
    base::JsonReader rd("BlockGroupDataService");
    const auto* root = rd.Root(text);
    if (!root) return rd.error();
    rd.Objects(*root, "groups", "", [&](const nlohmann::json& e, const std::string& at) {
        BlockGroupData g;
        rd.Int(e, "id", g.id, at, 0, kMaxGroupId);  // the generator indexes its shapes by id
        rd.Int(e, "type", g.type, at);
        rd.Int(e, "row", g.row, at);
        rd.Int(e, "column", g.column, at);
        rd.Field(e, "blockGroupHardType", g.blockGroupHardType, at);  // the class letter or its value
        rd.Field(e, "data", g.data, at);
        if (!rd.ok()) return;
        // A shape must lie on the board and have its full cell grid: the board indexes data by row * column.
        if (g.row < 1 || g.column < 1 || g.row > rowMax || g.column > colMax)
            rd.Fail(at + "row", "bounding box must be 1..8 by 1..8");
        else if (g.data.size() != static_cast<std::size_t>(g.row * g.column))
            rd.Fail(at + "data", "must have row * column entries");
        else if (Shape::From(g).cells == 0)
            rd.Fail(at + "data", "has no cell");
        out.groups.push_back(std::move(g));
    });
    return rd.error();
}

void from_json(const nlohmann::json& j, BlockGroupDataService& out) { settings::FromJsonOrThrow(j, out); }

}  // namespace rules
