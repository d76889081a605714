// The rules core against a plain 64-bit bitboard in the same binary: the placement search per catalogue
// shape on half-full boards, and whole simulated games on one core (items/s are moves per second).
#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <vector>

#include "game/rules/Board.h"
#include "game/rules/Generation.h"
#include "game/rules/Scoring.h"
#include "game/rules/SettingsJson.h"
#include "game/rules/Simulator.h"
#include "SourcePaths.h"

using namespace rules;

namespace {

struct Data {
    BlockGroupDataService catalogue;
    BlockTypeCtrlService brackets;
    std::vector<Shape> shapes;
    std::vector<Mask> halfFull;  // 32 of 64 squares filled

    Data() {
        const std::string dir = BP_SOURCE_ASSETS "/settings/";
        catalogue = settings::LoadFile<BlockGroupDataService>(dir + "BlockGroupDataService.json", "c").value;
        brackets = settings::LoadFile<BlockTypeCtrlService>(dir + "BlockTypeCtrlService.json", "b").value;
        for (auto& g : catalogue.groups) shapes.push_back(Shape::From(g));
        SplitMixRandom rng(99);
        for (int b = 0; b < 256; ++b) {
            int ids[64];
            for (int i = 0; i < 64; ++i) ids[i] = i;
            Mask m = 0;
            for (int k = 0; k < 32; ++k) {
                int j = rng.Range(k, 64);
                std::swap(ids[k], ids[j]);
                m |= Mask{1} << ids[k];
            }
            halfFull.push_back(m);
        }
    }
};
const Data& D() {
    static const Data d;
    return d;
}

// The reference: shift the shape over every top-left of its bounding box, keep the free ones in search
// order, and choose one as the board does.
int BitboardSearch(const Shape& s, Mask board, RandomSource& rng) {
    int cand[64];
    int n = 0;
    for (int i = 0; i <= 8 - s.row; ++i)
        for (int j = 0; j <= 8 - s.column; ++j) {
            int tl = i * 8 + j;
            if (((s.mask << tl) & board) == 0) cand[n++] = tl;
        }
    if (n == 0) return -1;
    return n == 1 ? cand[0] : cand[rng.Range(0, n)];
}

void BM_BitboardReference(benchmark::State& state) {
    const auto& d = D();
    const Shape& s = d.shapes[static_cast<std::size_t>(state.range(0))];
    SplitMixRandom rng(1);
    std::size_t b = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BitboardSearch(s, d.halfFull[b], rng));
        b = (b + 1) & 255;
    }
    state.SetLabel("shape " + std::to_string(s.id));
}

void BM_CheckPutBlock(benchmark::State& state) {
    const auto& d = D();
    const Shape& s = d.shapes[static_cast<std::size_t>(state.range(0))];
    SplitMixRandom rng(1);
    std::size_t b = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CheckPutBlock(s, d.halfFull[b], rng));
        b = (b + 1) & 255;
    }
    state.SetLabel("shape " + std::to_string(s.id));
}

void ShapeArgs(benchmark::internal::Benchmark* b) {
    for (std::size_t i = 0; i < D().shapes.size(); ++i) b->Arg(static_cast<int64_t>(i));
}
BENCHMARK(BM_BitboardReference)->Apply(ShapeArgs);
BENCHMARK(BM_CheckPutBlock)->Apply(ShapeArgs);

// Every catalogue shape once per iteration.
void BM_BitboardReferenceAllShapes(benchmark::State& state) {
    const auto& d = D();
    SplitMixRandom rng(1);
    std::size_t b = 0;
    for (auto _ : state) {
        for (auto& s : d.shapes) benchmark::DoNotOptimize(BitboardSearch(s, d.halfFull[b], rng));
        b = (b + 1) & 255;
    }
}
BENCHMARK(BM_BitboardReferenceAllShapes);

void BM_CheckPutBlockAllShapes(benchmark::State& state) {
    const auto& d = D();
    SplitMixRandom rng(1);
    std::size_t b = 0;
    for (auto _ : state) {
        for (auto& s : d.shapes) benchmark::DoNotOptimize(CheckPutBlock(s, d.halfFull[b], rng));
        b = (b + 1) & 255;
    }
}
BENCHMARK(BM_CheckPutBlockAllShapes);

// Reference: a minimal bitboard player of the simulator's game. The same generator (shapes, weights by
// score), scoring, random source and policy (uniform over every free placement in the tray), with the
// placement search, the clear and the stop rule written out on a bare 64-bit mask. It plays the very
// games the simulator plays: moves/game must agree, and the figure is the time per move.
// A top-left is free when no cell of the shape, shifted there, meets the board: one shift per cell.
Mask FreeTopLefts(const Shape& s, Mask board) {
    Mask valid = 0;
    for (int i = 0; i <= 8 - s.row; ++i) valid |= ((Mask{1} << (9 - s.column)) - 1) << (i * 8);
    Mask hit = 0;
    for (Mask cells = s.mask; cells; cells &= cells - 1) hit |= board >> std::countr_zero(cells);
    return valid & ~hit;
}

Mask FullLinesOf(Mask board) {
    Mask full = 0, cols = ~Mask{0};
    for (int r = 0; r < 8; ++r) {
        if (((board >> (r * 8)) & 0xFF) == 0xFF) full |= Mask{0xFF} << (r * 8);
        cols &= board >> (r * 8);
    }
    for (int c = 0; c < 8; ++c)
        if ((cols >> c) & 1) full |= Mask{0x0101010101010101ull} << c;
    return full;
}

int LineCount(Mask full) {
    int n = 0;
    for (int r = 0; r < 8; ++r) n += ((full >> (r * 8)) & 0xFF) == 0xFF;
    for (int c = 0; c < 8; ++c) n += ((full >> c) & 0x0101010101010101ull) == 0x0101010101010101ull;
    return n;
}

// One game; returns its moves.
int PlayMinimal(const Generator& gen, std::uint64_t seed) {
    SplitMixRandom rng(seed);
    Mask board = 0;
    int score = 0, left = 0, moves = 0;
    ComboCounter combo;
    CrushCounters counters;
    const Shape* tray[kTraySize];
    auto deal = [&] {
        auto ids = gen.GetWeight(score, rng);
        left = 0;
        for (int i = 0; i < kTraySize; ++i) left += (tray[i] = ids[i] >= 0 ? gen.ShapeOf(ids[i]) : nullptr) != nullptr;
    };
    deal();
    while (true) {
        Mask fits[kTraySize];
        int total = 0;
        for (int i = 0; i < kTraySize; ++i) total += std::popcount(fits[i] = tray[i] ? FreeTopLefts(*tray[i], board) : 0);
        if (total == 0) return moves;
        int k = rng.Range(0, total), slot = 0;
        while (k >= std::popcount(fits[slot])) k -= std::popcount(fits[slot++]);
        Mask f = fits[slot];
        for (; k > 0; --k) f &= f - 1;
        board |= tray[slot]->mask << std::countr_zero(f);
        const Mask full = FullLinesOf(board);
        board &= ~full;
        score += StatisScore(tray[slot]->cells, LineCount(full), combo, counters).score;
        tray[slot] = nullptr;
        if (--left == 0) deal();
        ++moves;
    }
}

void BM_MinimalBitboardGames(benchmark::State& state) {
    const Generator gen(D().catalogue, D().brackets);
    std::int64_t game = 0, moves = 0;
    for (auto _ : state) moves += PlayMinimal(gen, GameSeed(7, game++));
    state.SetItemsProcessed(moves);
    state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(std::max<std::int64_t>(1, game));
}
BENCHMARK(BM_MinimalBitboardGames);

void SimGames(benchmark::State& state, SimPolicy policy) {
    const auto& d = D();
    Generator gen(d.catalogue, d.brackets);
    Game g(gen);
    std::int64_t game = 0, moves = 0;
    for (auto _ : state) {
        PlayOne(g, policy, GameSeed(7, game++));
        moves += g.moves;
        benchmark::DoNotOptimize(g.curScore);
    }
    state.SetItemsProcessed(moves);
    state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(std::max<std::int64_t>(1, game));
}
void BM_SimRandomGames(benchmark::State& state) { SimGames(state, SimPolicy::Random); }
void BM_SimGreedyGames(benchmark::State& state) { SimGames(state, SimPolicy::Greedy); }
BENCHMARK(BM_SimRandomGames);
BENCHMARK(BM_SimGreedyGames);

}  // namespace

namespace {
// The simulator's random games against the minimal player's, the same 2000 games each, alternating in
// one run: ratio is the simulator's moves per second over the minimal player's (target 0.66 or more).
void BM_SimAgainstMinimalPlayer(benchmark::State& state) {
    const Generator gen(D().catalogue, D().brackets);
    Game g(gen);
    using Clock = std::chrono::steady_clock;
    Clock::duration simTime{}, minimalTime{};
    std::int64_t simMoves = 0, minimalMoves = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 2000; ++i) {
            PlayOne(g, SimPolicy::Random, GameSeed(7, i));
            simMoves += g.moves;
        }
        auto t1 = Clock::now();
        for (int i = 0; i < 2000; ++i) minimalMoves += PlayMinimal(gen, GameSeed(7, i));
        minimalTime += Clock::now() - t1;
        simTime += t1 - t0;
    }
    const double simNs = std::chrono::duration<double, std::nano>(simTime).count() / static_cast<double>(simMoves);
    const double minimalNs = std::chrono::duration<double, std::nano>(minimalTime).count() / static_cast<double>(minimalMoves);
    state.counters["sim_ns/move"] = simNs;
    state.counters["minimal_ns/move"] = minimalNs;
    state.counters["ratio"] = minimalNs / simNs;
    state.counters["same_games"] = simMoves == minimalMoves;
}
BENCHMARK(BM_SimAgainstMinimalPlayer)->Unit(benchmark::kMillisecond);
}  // namespace
