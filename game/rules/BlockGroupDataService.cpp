#include "game/rules/BlockGroupDataService.h"

#include "base/JsonReader.h"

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

void ReadJson(base::JsonReader& rd, const nlohmann::json& root, BlockGroupDataService& out, const std::string& at) {
    rd.Objects(root, "groups", at, [&](const nlohmann::json& e, const std::string& path) {
        BlockGroupData g;
        rd.Int(e, "type", g.type, path);
        rd.Field(e, "blockGroupHardType", g.blockGroupHardType, path);  // the class letter or its value
        const std::size_t before = rd.failures();
        rd.Int(e, "id", g.id, path, 0, kMaxGroupId);  // the generator indexes its shapes by id
        rd.Int(e, "row", g.row, path);
        rd.Int(e, "column", g.column, path);
        rd.Field(e, "data", g.data, path);
        if (rd.failures() != before) return;  // no default stands in for a shape's key or cells
        // A shape must lie on the board and have its full cell grid: the board indexes data by row * column.
        if (g.row < 1 || g.column < 1 || g.row > rowMax || g.column > colMax)
            rd.Fail(path + "row", "bounding box must be 1..8 by 1..8");
        else if (g.data.size() != static_cast<std::size_t>(g.row * g.column))
            rd.Fail(path + "data", "must have row * column entries");
        else if (Shape::From(g).cells == 0)
            rd.Fail(path + "data", "has no cell");
        else
            out.groups.push_back(std::move(g));
    });
}

}  // namespace rules
