/*
 * Turns a catalogue shape into bit masks in which square (r, c) is bit r * 8 + c.
 */
#include "game/rules/BlockGroupData.h"

namespace rules {

Shape Shape::From(const BlockGroupData& d) {
    Shape s;
    s.id = d.id;
    s.row = d.row;
    s.column = d.column;
    // Keeps the shifts and offsets within 64 squares; a shape that is too large only has its cells
    // counted.
    const bool onBoard = d.row >= 1 && d.column >= 1 && d.row <= rowMax && d.column <= colMax;
    for (int r = 0; r < d.row; ++r)
        for (int c = 0; c < d.column; ++c) {
            auto idx = static_cast<std::size_t>(r) * static_cast<std::size_t>(d.column) + static_cast<std::size_t>(c);
            // A grid shorter than row * column is read as empty beyond its end.
            if (idx >= d.data.size() || d.data[idx] != 1) continue;
            if (onBoard) {
                // A cell at row 1, column 2 is stored as 10.
                s.offsets[static_cast<std::size_t>(s.cells)] = static_cast<std::uint8_t>(r * 8 + c);
                s.mask |= Mask{1} << (r * 8 + c);
            }
            ++s.cells;
        }
    // A shape of 2 rows and 3 columns can start in rows 0 to 6 and columns 0 to 5, which sets 42
    // bits.
    if (onBoard)
        for (int i = 0; i <= rowMax - d.row; ++i)
            for (int j = 0; j <= colMax - d.column; ++j) s.topLefts |= Mask{1} << (i * 8 + j);
    return s;
}

}  // namespace rules
