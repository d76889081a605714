/*
 * Pure calculations for the result popup, from score to rank tip and from watched videos to bar
 * position, with no state kept between calls.
 */
#include "screens/ResultFigures.h"

#include <cmath>

#include <fmt/format.h>

#include "framework/text/TextTable.h"

namespace game {

RankTip ChooseRankTip(bool recordBeaten, int curScore) {
    // A record wins over the score limits, so even a record of 50 points gets its tip.
    if (recordBeaten) return RankTip::Record;
    if (curScore >= kTopTipScore) return RankTip::Top;
    if (curScore <= kNoTipScore) return RankTip::None;
    return RankTip::Percent;
}

int RankPercent(int curScore) {
    const float x = static_cast<float>(curScore) / 1300.f + 0.01f;
    return static_cast<int>(std::floor(std::atan(x) * 66.2f));
}

std::string RankPercentText(int curScore) {
    return TamoFramework::TermF("BeatPlayers", RankPercent(curScore));
}

TierProgress GetTierProgress(int videoNum, int previousLimit, int limit) {
    const int d = videoNum - previousLimit;
    const int n = limit - previousLimit;
    if (d >= n) return {.full = true};
    // With previous 10 and limit 20, n is 10 and m is 3. Twelve videos give d = 2 and 2 / 3 × 50 =
    // 33.3; fifteen give d = 5 and 2 / 7 × 50 + 50 = 64.3.
    const int m = static_cast<int>(static_cast<float>(n) * 0.3f);
    const float df = static_cast<float>(d), nf = static_cast<float>(n), mf = static_cast<float>(m);
    float p = 0;
    if (m == 0)
        p = n > 0 ? df / nf * 100 : 0;
    else
        p = d <= m ? df / mf * 50 : (df - mf) / (nf - mf) * 50 + 50;
    return {.full = false, .percent = p};
}

std::string TierProgressText(const TierProgress& p) {
    if (p.full) return "100%";
    if (p.percent <= 0) return "0%";
    return fmt::format("{:.1f}%", p.percent);
}

}  // namespace game
