#pragma once
// A whole game on the rules core alone: tray, puts, clears, score and the end when nothing fits. It draws
// only the shapes (no colours, no hint targets), so it is the fast model the simulator plays.
#include <array>

#include "game/rules/Board.h"
#include "game/rules/Generation.h"
#include "game/rules/Scoring.h"

namespace rules {

class Game {
public:
    explicit Game(const Generator& gen) : gen_(gen) {}

    struct Slot {
        int id = -1;
        const Shape* shape = nullptr;  // null: empty or already put
    };

    // Empty board, score 0, combo reset, then a first tray.
    void Start(RandomSource& rng);
    // Replaces the tray (missing ids leave a slot empty); the end is checked as after a deal.
    void SetTray(const std::array<int, kTraySize>& ids);

    struct MoveResult {
        bool ok = false;  // false: the slot is empty or the placement does not fit; nothing changed
        CrushResult crush;
        MoveScoreResult score;
        bool newTray = false;
        bool over = false;
    };
    // Puts the group of `slot` with its top-left on square `topLeft`; deals a new tray once all are put.
    MoveResult Put(int slot, int topLeft, RandomSource& rng);

    bool AnyFits() const;
    Mask Fits(int slot) const {
        const Shape* s = tray_[static_cast<std::size_t>(slot)].shape;
        return s ? FitPositions(*s, board.filled) : 0;
    }
    const std::array<Slot, kTraySize>& tray() const { return tray_; }
    const Generator& generator() const { return gen_; }

    Board board;
    int curScore = 0;
    ComboCounter combo;
    CrushCounters counters;
    int moves = 0;
    int lines = 0;
    bool over = false;

private:
    void Deal(RandomSource& rng);

    const Generator& gen_;
    std::array<Slot, kTraySize> tray_{};
    int remaining_ = 0;
};

}  // namespace rules
