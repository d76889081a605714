#pragma once
// The result screen's figures: which rank tip a score earns, the share of players it beats, and the
// progress towards the current withdrawal tier.
#include <string>

namespace game {

// The child of the rank tips that is shown; None hides the leaderboard button too.
enum class RankTip { None = -1, Record = 0, Top = 1, Percent = 2 };

inline constexpr int kTopTipScore = 15000;
inline constexpr int kNoTipScore = 100;

RankTip ChooseRankTip(bool recordBeaten, int curScore);
// floor(atan(score / 1300 + 0.01) × 66.2), in single precision: 101 points beat 5 %, 14999 beat 98 %.
int RankPercent(int curScore);
std::string RankPercentText(int curScore);

struct TierProgress {
    bool full = false;
    float percent = 0;  // 0–100; meaningless when full
};
// Videos are counted from the previous tier's requirement: D = videoNum − previous of N = limit − previous.
// The first 30 % of the videos fill the first half of the bar; when 30 % rounds down to none the bar is
// linear, so a tier one to three videos away never divides by zero.
TierProgress GetTierProgress(int videoNum, int previousLimit, int limit);
std::string TierProgressText(const TierProgress& p);

}  // namespace game
