#pragma once
// One shape of the catalogue, and its precomputed masks: the shape at the top-left corner and the set of
// top-left squares where its bounding box lies on the board.
#include <array>
#include <cstdint>
#include <vector>

#include "game/rules/RulesTypes.h"

namespace rules {

struct BlockGroupData {
    int id = 0;
    int type = 0;
    int row = 1;
    int column = 1;
    BlockGroupHardType blockGroupHardType = BlockGroupHardType::A;
    std::vector<std::uint8_t> data;  // row * column entries, row-major; 1 marks a cell
};

struct Shape {
    int id = 0;
    int row = 1;
    int column = 1;
    int cells = 0;
    Mask mask = 0;       // the cells with the top-left of the bounding box on square 0
    Mask topLefts = 0;   // square ids (i * 8 + j) with i <= 8 - row and j <= 8 - column
    std::array<std::uint8_t, 64> offsets{};  // r * 8 + c of each cell, in row-major (cube) order

    // Builds the masks; a shape whose bounding box exceeds the board gets topLefts 0 and fits nowhere.
    static Shape From(const BlockGroupData& d);
};

}  // namespace rules
