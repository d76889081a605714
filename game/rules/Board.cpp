/*
 * Runs the board rules on 64-bit masks, where a shift or an AND handles many squares at once. A
 * move goes from FitPositions to PutAndCrush, which lays the cells, asks FullLines for complete
 * lines and clears them. CheckPutBlock picks a target for a shape, while GridHitRects and
 * LandingSquare map a dragged point to a square id. Throughout, fixed is kept a subset of filled.
 */
#include "game/rules/Board.h"

namespace rules {

void Board::Set(int id, BlockType t) {
    Mask bit = Mask{1} << id;
    filled |= bit;
    // Both branches write the fixed bit, so replacing a solid block with a crushable one leaves no
    // stale mark behind.
    if (IsCrushable(t))
        fixed &= ~bit;
    else
        fixed |= bit;
}

void Board::Clear(int id) {
    Mask bit = ~(Mask{1} << id);
    filled &= bit;
    fixed &= bit;
}

Mask LineSet::Squares() const {
    Mask m = 0;
    for (int i = 0; i < 8; ++i) {
        if ((rows >> i) & 1) m |= RowMask(i);
        if ((cols >> i) & 1) m |= ColMask(i);
    }
    return m;
}

int NthBit(Mask m, int k) {
    // m & (m - 1) drops the lowest set bit, so k rounds bring the wanted bit to the bottom:
    // 0b10110 with k = 1 becomes 0b10100, giving 2.
    for (; k > 0; --k) m &= m - 1;
    return std::countr_zero(m);
}

PlacementResult CheckPutBlock(const Shape& s, Mask blocked, RandomSource& rng) {
    PlacementResult r;
    Mask fits = FitPositions(s, blocked);
    r.candidates = std::popcount(fits);
    if (r.candidates == 0) return r;
    if (r.candidates == 1) {
        r.status = GroupStatus::OnlyOne;
        r.target = std::countr_zero(fits);
    } else {
        r.status = GroupStatus::Enable;
        r.target = NthBit(fits, rng.Range(0, r.candidates));
    }
    return r;
}

std::vector<int> TargetSquares(const Shape& s, int topLeft) {
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(s.cells));
    for (int k = 0; k < s.cells; ++k) out.push_back(topLeft + s.offsets[static_cast<std::size_t>(k)]);
    return out;
}

HitRects GridHitRects(float originX, float originY, float w, float h, float hitW, float hitH) {
    HitRects rects;
    for (int i = 0; i < rowMax; ++i)
        for (int j = 0; j < colMax; ++j) {
            float cx = originX + w * (static_cast<float>(j) - (colMax - 1) / 2.0f);
            // World y grows upwards while row 0 is the top row, hence the reversed sign: with
            // origin 0 and h = 1, row 0 is centred at 3.5 and row 7 at -3.5.
            float cy = originY + h * ((rowMax - 1) / 2.0f - static_cast<float>(i));
            rects[static_cast<std::size_t>(i * 8 + j)] = {cx - hitW / 2, cy - hitH / 2, cx + hitW / 2, cy + hitH / 2};
        }
    return rects;
}

int LandingSquare(const HitRects& rects, Mask unavailable, float x, float y) {
    // An unavailable square is skipped without ending the search, so where hit areas overlap the
    // point can still land on a later free square.
    for (int id = 0; id < 64; ++id)
        if (!((unavailable >> id) & 1) && rects[static_cast<std::size_t>(id)].Contains(x, y)) return id;
    return -1;
}

namespace {
LineSet Full(Mask m) {
    LineSet l;
    // ANDing the eight row bytes leaves a bit set just where that column is filled in every row,
    // so one pass finds rows and columns.
    std::uint8_t colsAnd = 0xFF;
    for (int r = 0; r < 8; ++r) {
        auto byte = static_cast<std::uint8_t>(m >> (r * 8));
        if (byte == 0xFF) l.rows |= static_cast<std::uint8_t>(1u << r);
        colsAnd &= byte;
    }
    l.cols = colsAnd;
    return l;
}
std::vector<int> Indices(std::uint8_t bits) {
    std::vector<int> out;
    for (int i = 0; i < 8; ++i)
        if ((bits >> i) & 1) out.push_back(i);
    return out;
}
}  // namespace

// A fixed block counts as a gap here, so it holds open both its row and its column.
LineSet FullLines(const Board& b) { return Full(b.filled & ~b.fixed); }
LineSet PreviewLines(Mask filled, Mask landing) { return Full(filled | landing); }

std::vector<int> CrushResult::RowForEffects() const { return Indices(lines.rows); }
std::vector<int> CrushResult::ColForEffects() const { return Indices(lines.cols); }

// Overlap is not checked here; the caller must have tested the placement, as Game::Put does with
// FitPositions.
CrushResult PutAndCrush(Board& b, Mask placed) {
    b.filled |= placed;
    b.fixed &= ~placed;
    CrushResult r;
    // Lines are collected before anything is cleared, so crossing lines both count: a full row 0
    // and column 0 give crushCount 2 and 15 cleared squares.
    r.lines = FullLines(b);
    r.row = std::popcount(r.lines.rows);
    r.col = std::popcount(r.lines.cols);
    r.crushCount = r.row + r.col;
    if (r.crushCount == 0) return r;
    for (int i = 0; i < 8; ++i) {
        if ((r.lines.rows >> i) & 1) r.rowSquares |= RowMask(i);
        if ((r.lines.cols >> i) & 1) r.colSquares |= ColMask(i);
    }
    r.cleared = r.rowSquares | r.colSquares;
    b.filled &= ~r.cleared;
    b.fixed &= ~r.cleared;
    return r;
}

}  // namespace rules
