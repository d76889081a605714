// The rules core against a plain 64-bit bitboard in the same binary: the placement search per catalogue
// shape on half-full boards, and whole simulated games on one core.
#include <benchmark/benchmark.h>

#include <bit>
#include <vector>

#include "game/rules/Board.h"
#include "game/rules/Generation.h"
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

// A bare random game on a bitboard: uniform shapes from the catalogue, no brackets, no scoring, a random
// free placement by the reference search, lines cleared; ends when none of three shapes fits. The
// ceiling for the simulator's games per second.
void BM_BareBitboardGames(benchmark::State& state) {
    const auto& d = D();
    std::int64_t game = 0, moves = 0;
    for (auto _ : state) {
        SplitMixRandom rng(GameSeed(7, game++));
        Mask board = 0;
        const Shape* tray[3];
        int left = 0;
        while (true) {
            if (left == 0) {
                for (auto& t : tray) t = &d.shapes[static_cast<std::size_t>(rng.Range(0, static_cast<int>(d.shapes.size())))];
                left = 3;
            }
            int slot = -1, tl = -1;
            for (int k = 0; k < left && tl < 0; ++k) {
                slot = rng.Range(0, left);
                tl = BitboardSearch(*tray[slot], board, rng);
            }
            if (tl < 0) break;
            board |= tray[slot]->mask << tl;
            tray[slot] = tray[--left];
            Mask full = 0;
            std::uint8_t cols = 0xFF;
            for (int r = 0; r < 8; ++r) {
                auto byte = static_cast<std::uint8_t>(board >> (r * 8));
                if (byte == 0xFF) full |= Mask{0xFF} << (r * 8);
                cols &= byte;
            }
            for (int c = 0; c < 8; ++c)
                if ((cols >> c) & 1) full |= Mask{0x0101010101010101ull} << c;
            board &= ~full;
            ++moves;
        }
    }
    state.SetItemsProcessed(game);
    state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(std::max<std::int64_t>(1, game));
}
BENCHMARK(BM_BareBitboardGames);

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
    state.SetItemsProcessed(game);
    state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(std::max<std::int64_t>(1, game));
}
void BM_SimRandomGames(benchmark::State& state) { SimGames(state, SimPolicy::Random); }
void BM_SimGreedyGames(benchmark::State& state) { SimGames(state, SimPolicy::Greedy); }
BENCHMARK(BM_SimRandomGames);
BENCHMARK(BM_SimGreedyGames);

}  // namespace
