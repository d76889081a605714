/*
 * Plays a game from Start through repeated calls to Put. A successful Put lays the group, clears
 * lines, scores, empties the slot and deals again once no shapes remain in the tray. SetTray and a
 * successful Put both refresh over.
 */
#include "game/rules/Game.h"

namespace rules {

void Game::Start(RandomSource& rng) {
    board = {};
    curScore = 0;
    combo = {};
    counters = {};
    moves = lines = 0;
    over = false;
    // Deal comes last because the draw reads curScore and the end check reads board.
    Deal(rng);
}

void Game::SetTray(const std::array<int, kTraySize>& ids) {
    remaining_ = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        tray_[i] = {ids[i], ids[i] >= 0 ? gen_.ShapeOf(ids[i]) : nullptr};
        // Slots without a shape are not counted, so they cannot hold up the next deal.
        if (tray_[i].shape) ++remaining_;
    }
    over = !AnyFits();
}

void Game::Deal(RandomSource& rng) { SetTray(gen_.GetWeight(curScore, rng)); }

bool Game::AnyFits() const {
    for (int i = 0; i < kTraySize; ++i)
        if (Fits(i)) return true;
    return false;
}

Game::MoveResult Game::Put(int slot, int topLeft, RandomSource& rng) {
    MoveResult r;
    if (slot < 0 || slot >= kTraySize || topLeft < 0 || topLeft >= 64) return r;
    Slot& s = tray_[static_cast<std::size_t>(slot)];
    if (!s.shape || !((FitPositions(*s.shape, board.filled) >> topLeft) & 1)) return r;
    r.ok = true;
    r.crush = PutAndCrush(board, PlacementMask(*s.shape, topLeft));
    r.score = StatisScore(s.shape->cells, r.crush.crushCount, combo, counters);
    curScore += r.score.score;
    ++moves;
    lines += r.crush.crushCount;
    // s refers into tray_, so it is emptied after its shape has been scored and before Deal
    // refills the tray or AnyFits examines it.
    s = {};
    if (--remaining_ == 0) {
        Deal(rng);
        r.newTray = true;
    } else {
        over = !AnyFits();
    }
    r.over = over;
    return r;
}

}  // namespace rules
