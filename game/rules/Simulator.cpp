/*
 * Plays whole games with a random or greedy policy, on several threads if asked, and formats the
 * totals as text. RunSimulation deals game indexes out to the threads, PlayOne plays each from a
 * seed derived from its index, and the threads' sums are added after the join. The scores must be
 * sorted before the report, which reads percentiles and the maximum by position.
 */
#include "game/rules/Simulator.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace rules {

const char* PolicyName(SimPolicy policy) { return policy == SimPolicy::Random ? "random" : "greedy"; }

// The multiplier is odd, so for one seed no two indexes give the generator the same start value;
// index 0 uses the seed itself.
std::uint64_t GameSeed(std::uint64_t seed, std::int64_t index) {
    return base::SplitMix64(seed ^ (static_cast<std::uint64_t>(index) * 0xD1B54A32D192ED03ull)).Next();
}

namespace {

// Lines the placement would clear, for the greedy policy.
int LinesAfter(const Board& b, Mask placed) {
    // The trial is made on a copy, so comparing placements leaves the game's board untouched.
    Board copy = b;
    copy.filled |= placed;
    copy.fixed &= ~placed;
    return FullLines(copy).Count();
}

// Draws one number over all legal placements, so a slot with more positions is chosen more often.
// With 3, 0 and 5 fits and k = 4, the first slot lowers k to 1, the empty one leaves it, and the
// third passes 1 to NthBit.
template <class R>  // the concrete generator in the game loop, so its draw is inlined
bool PickRandom(const Game& g, R& rng, int& slot, int& topLeft) {
    Mask fits[kTraySize];
    int total = 0;
    for (int i = 0; i < kTraySize; ++i) {
        fits[i] = g.Fits(i);
        total += std::popcount(fits[i]);
    }
    // Leaves before the draw, so the range is never empty.
    if (total == 0) return false;
    int k = rng.Range(0, total);
    for (int i = 0; i < kTraySize; ++i) {
        int c = std::popcount(fits[i]);
        if (k < c) {
            slot = i;
            topLeft = NthBit(fits[i], k);
            return true;
        }
        k -= c;
    }
    return false;
}

bool PickGreedy(const Game& g, int& slot, int& topLeft) {
    // Below any line count, so a placement that clears nothing can still be chosen, and a best
    // still at -1 means nothing fits.
    int best = -1;
    for (int i = 0; i < kTraySize; ++i) {
        const Shape* s = g.tray()[static_cast<std::size_t>(i)].shape;
        if (!s) continue;
        // Each step drops the lowest set bit, so positions are tried in ascending order.
        for (Mask fits = FitPositions(*s, g.board.filled); fits; fits &= fits - 1) {
            int tl = std::countr_zero(fits);
            int lines = LinesAfter(g.board, PlacementMask(*s, tl));
            if (lines > best) {
                best = lines;
                slot = i;
                topLeft = tl;
            }
        }
    }
    return best >= 0;
}

}  // namespace

bool ChooseMove(const Game& game, SimPolicy policy, RandomSource& rng, int& slot, int& topLeft) {
    return policy == SimPolicy::Random ? PickRandom(game, rng, slot, topLeft) : PickGreedy(game, slot, topLeft);
}

// One generator serves the start, the random picks and every Put, so an added or reordered draw
// changes the rest of the game for the same seed.
void PlayOne(Game& game, SimPolicy policy, std::uint64_t gameSeed, const std::function<void(const Game&)>& onDeal) {
    SplitMixRandom rng(gameSeed);
    game.Start(rng);
    if (onDeal) onDeal(game);
    int slot = 0, topLeft = 0;
    while (!game.over) {
        bool picked = policy == SimPolicy::Random ? PickRandom(game, rng, slot, topLeft) : PickGreedy(game, slot, topLeft);
        if (!picked) break;
        if (game.Put(slot, topLeft, rng).newTray && onDeal) onDeal(game);
    }
}

int SimStats::Percentile(double p) const {
    if (scores.empty()) return 0;
    // Rounds to the nearest position in the sorted scores: 10 scores and p = 50 give 0.5 * 9 + 0.5
    // = 5, so index 5.
    auto idx = static_cast<std::size_t>(p / 100.0 * static_cast<double>(scores.size() - 1) + 0.5);
    return scores[std::min(idx, scores.size() - 1)];
}

SimStats RunSimulation(const Generator& gen, const SimOptions& opt) {
    const int threads = std::max(1, opt.threads);
    const std::size_t nb = gen.brackets().BlockTypeConfig.size() + 1;
    struct Part {
        std::int64_t moves = 0, lines = 0;
        std::vector<std::int64_t> endBracket;
    };
    std::vector<Part> parts(static_cast<std::size_t>(threads));
    SimStats s;
    s.games = std::max<std::int64_t>(0, opt.games);
    // Sized before the threads start: each game writes only its own element, so no lock is needed
    // as long as nothing resizes the vector.
    s.scores.assign(static_cast<std::size_t>(s.games), 0);
    // Thread t plays every threads-th game: with 3 threads, thread 1 gets 1, 4, 7 and so on. Its
    // Game is reused, which relies on Start to reset it.
    auto work = [&](int t) {
        Part& part = parts[static_cast<std::size_t>(t)];
        part.endBracket.assign(nb, 0);
        Game game(gen);
        for (std::int64_t i = t; i < s.games; i += threads) {
            PlayOne(game, opt.policy, GameSeed(opt.seed, i));
            s.scores[static_cast<std::size_t>(i)] = game.curScore;
            part.moves += game.moves;
            part.lines += game.lines;
            int b = gen.brackets().BracketIndex(game.curScore);
            // A negative index, for a score no bracket takes, is counted in the extra last entry.
            ++part.endBracket[b < 0 ? nb - 1 : static_cast<std::size_t>(b)];
        }
    };
    auto start = std::chrono::steady_clock::now();
    if (threads == 1) {
        work(0);
    } else {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) pool.emplace_back(work, t);
        // The parts and scores are read only after all threads have ended.
        for (auto& th : pool) th.join();
    }
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s.endBracket.assign(nb, 0);
    for (auto& p : parts) {
        s.moves += p.moves;
        s.lines += p.lines;
        for (std::size_t b = 0; b < nb; ++b) s.endBracket[b] += p.endBracket[b];
    }
    std::sort(s.scores.begin(), s.scores.end());
    return s;
}

std::string FormatReport(const SimStats& s, const SimOptions& opt, const BlockTypeCtrlService& brackets) {
    std::string out;
    // At least 1, so a run without games prints zeros instead of dividing by zero.
    auto games = static_cast<double>(std::max<std::int64_t>(1, s.games));
    out += fmt::format("games {}  policy {}  seed {}  threads {}\n", s.games,
                       PolicyName(opt.policy), opt.seed, std::max(1, opt.threads));
    out += fmt::format("time {:.3f} s  games/s {:.0f}\n", s.seconds, s.seconds > 0 ? static_cast<double>(s.games) / s.seconds : 0.0);
    double mean = 0;
    for (int v : s.scores) mean += v;
    out += fmt::format("score p10 {}  p50 {}  p90 {}  p99 {}  mean {:.1f}  max {}\n", s.Percentile(10),
                       s.Percentile(50), s.Percentile(90), s.Percentile(99), mean / games,
                       s.scores.empty() ? 0 : s.scores.back());
    out += fmt::format("moves/game {:.2f}  lines/put {:.4f}\n", static_cast<double>(s.moves) / games,
                       s.moves ? static_cast<double>(s.lines) / static_cast<double>(s.moves) : 0.0);
    out += "games ending in bracket:\n";
    std::int64_t lower = 0;
    for (std::size_t b = 0; b < s.endBracket.size(); ++b) {
        std::string label = b < brackets.BlockTypeConfig.size()
                                ? fmt::format("{}..{}", lower, brackets.BlockTypeConfig[b].maxScore)
                                : std::string("above all");
        // The next label starts one above this maximum: 100 and 250 give 0..100 and 101..250. The
        // sum is 64 bits wide so that it cannot overflow an int.
        if (b < brackets.BlockTypeConfig.size()) lower = std::int64_t{brackets.BlockTypeConfig[b].maxScore} + 1;
        out += fmt::format("  {:>2} {:<16} {:6.2f}%\n", b, label, 100.0 * static_cast<double>(s.endBracket[b]) / games);
    }
    return out;
}

}  // namespace rules
