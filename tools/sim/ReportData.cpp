/*
 * Plays the same seeded games once per policy and gathers the report's raw figures. PlayPolicy
 * hands PlayOne a callback that counts dealt shapes while a game runs, then reads the final state
 * from the Game object for that game's row.
 */
#include "ReportData.h"

#include <bit>

#include "ProgressBar.h"

namespace {

// A negative index becomes the bracket count, which is the extra last row of dealt.
int BracketOrPastAll(const rules::BlockTypeCtrlService& brackets, int score) {
    int b = brackets.BracketIndex(score);
    return b < 0 ? static_cast<int>(brackets.BlockTypeConfig.size()) : b;
}

PolicyReport PlayPolicy(const rules::Generator& gen, rules::SimPolicy policy, std::int64_t games,
                        std::uint64_t seed) {
    const auto& groups = gen.catalogue().groups;
    PolicyReport r;
    r.policy = policy;
    r.dealt.assign(gen.brackets().BlockTypeConfig.size() + 1, std::vector<std::int64_t>(groups.size(), 0));
    // The row follows the score at the moment of the call, so one game can add to several
    // brackets.
    auto countTray = [&](const rules::Game& g) {
        auto& row = r.dealt[static_cast<std::size_t>(BracketOrPastAll(gen.brackets(), g.curScore))];
        for (const auto& slot : g.tray())
            for (std::size_t k = 0; k < groups.size(); ++k)
                if (slot.shape && groups[k].id == slot.id) {
                    ++row[k];
                    break;
                }
    };
    ProgressBar bar(rules::PolicyName(policy), games);
    rules::Game game(gen);
    for (std::int64_t i = 0; i < games; ++i) {
        // The seed depends on the base seed and the index, not on the policy, so game i can be
        // compared across policies.
        std::uint64_t gameSeed = rules::GameSeed(seed, i);
        rules::PlayOne(game, policy, gameSeed, countTray);
        r.games.push_back({i, gameSeed, game.curScore, game.moves, game.lines,
                           BracketOrPastAll(gen.brackets(), game.curScore),
                           std::popcount(game.board.filled)});
        // Bit sq of the board is square sq.
        for (int sq = 0; sq < 64; ++sq)
            r.filledAtEnd[static_cast<std::size_t>(sq)] += (game.board.filled >> sq) & 1;
        bar.Advance();
    }
    bar.Finish();
    return r;
}

}  // namespace

std::vector<PolicyReport> PlayForReport(const rules::Generator& gen, std::int64_t games, std::uint64_t seed) {
    std::vector<PolicyReport> out;
    for (auto policy : {rules::SimPolicy::Random, rules::SimPolicy::Greedy})
        out.push_back(PlayPolicy(gen, policy, games, seed));
    return out;
}
