#pragma once
// The board as two masks, and the rules that run on it: fit test, placement search, put, the clear of
// full rows then columns, and the line preview of a landing.
#include <array>
#include <bit>
#include <vector>

#include "game/rules/BlockGroupData.h"
#include "game/rules/RulesTypes.h"

namespace rules {

struct Board {
    Mask filled = 0;  // squares holding a block
    Mask fixed = 0;   // of those, blocks whose type never completes a line (see IsCrushable)

    bool Has(int id) const { return (filled >> id) & 1; }
    void Set(int id, BlockType t = BlockType::Normal);
    void Clear(int id);
};

constexpr Mask RowMask(int r) { return Mask{0xFF} << (r * 8); }
constexpr Mask ColMask(int c) { return Mask{0x0101010101010101ull} << c; }

// Rows and columns as bit sets (bit i = row i / column i).
struct LineSet {
    std::uint8_t rows = 0;
    std::uint8_t cols = 0;
    int Count() const { return std::popcount(rows) + std::popcount(cols); }
    Mask Squares() const;
};

// Top-left squares where every cell of the shape is free, in search order (ascending id = row outer,
// column inner). `blocked` = squares holding a block that is not about to be cleared.
inline Mask FitPositions(const Shape& s, Mask blocked) {
    Mask fits = s.topLefts;
    for (int k = 0; k < s.cells && fits; ++k) fits &= ~(blocked >> s.offsets[static_cast<std::size_t>(k)]);
    return fits;
}
inline bool CheckBlockCanCrush(const Shape& s, Mask blocked) { return FitPositions(s, blocked) != 0; }
inline Mask PlacementMask(const Shape& s, int topLeft) { return s.mask << topLeft; }
// The k-th (from 0) set bit of m; m must have more than k bits set.
int NthBit(Mask m, int k);

struct PlacementResult {
    GroupStatus status = GroupStatus::Disable;
    int candidates = 0;
    int target = -1;  // top-left square of the chosen placement, -1 for none
    PutStatus putStatus() const { return target >= 0 ? PutStatus::Vaild : PutStatus::NoVaild; }
};
// One candidate: OnlyOne; several: Enable with one chosen by rng.Range(0, candidates); none: Disable.
// The random source is only drawn from when there are two or more candidates.
PlacementResult CheckPutBlock(const Shape& s, Mask blocked, RandomSource& rng);
// The squares a placement covers, in cube order.
std::vector<int> TargetSquares(const Shape& s, int topLeft);

// Lines that are full of crushable blocks.
LineSet FullLines(const Board& b);
// Lines the drop would complete as the drag preview counts them: any block, plus the landing squares.
LineSet PreviewLines(Mask filled, Mask landing);

// A square's hit area in world units.
struct HitRect {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool Contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};
using HitRects = std::array<HitRect, 64>;
// The grid as the board lays it out: square (i, j) centred at origin + (w (j - 3.5), h (3.5 - i)), with a
// hit area of hitW x hitH around its centre.
HitRects GridHitRects(float originX, float originY, float w, float h, float hitW, float hitH);
// Where a dragged cube at (x, y) lands: the first square in id order whose hit area contains the point
// (edges included, so a point on a shared edge goes to the lower id) and that is not `unavailable`
// (holding a block, or closed); -1 for none.
int LandingSquare(const HitRects& rects, Mask unavailable, float x, float y);

struct CrushResult {
    LineSet lines;
    int row = 0, col = 0, crushCount = 0;
    Mask cleared = 0;
    Mask rowSquares = 0, colSquares = 0;
    int Squares() const { return std::popcount(cleared); }
    // Completed lines through the square: 0, 1 or 2.
    int PreNormalCrushCount(int id) const {
        return static_cast<int>((rowSquares >> id) & 1) + static_cast<int>((colSquares >> id) & 1);
    }
    bool IsColCrush(int id) const { return (colSquares >> id) & 1; }
    // Indices of completed rows / columns, ascending.
    std::vector<int> RowForEffects() const;
    std::vector<int> ColForEffects() const;
};
// Lays the cells, then clears every full row and column at once (a square in both goes once).
CrushResult PutAndCrush(Board& b, Mask placed);

}  // namespace rules
