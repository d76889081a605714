// The board in the game scene: one drag frame (landing squares and line preview) and one whole put,
// each against the same work done on bare values and masks in the same binary.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/store/DataDir.h"
#include "game/Block.h"
#include "game/BlockGroup.h"
#include "game/GameField.h"
#include "game/GameScene.h"
#include "game/GameTemplates.h"
#include "game/SettingsAssets.h"
#include "game/Square.h"
#include "game/rules/Board.h"
#include "game/rules/Scoring.h"

using namespace game;

namespace {

GameField& StartGame() {
    engine::ResetWorld();
    auto dir = std::filesystem::temp_directory_path() / "bp-game-bench";
    std::filesystem::create_directories(dir);
    engine::DataDir::Set(dir.string());
    RegisterSettingsAssets();
    RegisterGameTemplates();
    engine::SceneManager::RunScene(GameScene());
    engine::Loop::Frame(1.f / 60);
    return *GameField::inst;
}

// A half-full board (every other row) and a 2x2 square in slot 0, held over two alternating landings
// that each complete a line, so every frame recomputes the landing and the preview.
void BM_DragFrame(benchmark::State& state) {
    GameField& field = StartGame();
    for (Square* s : field.GetSquares())
        if ((s->id / 8) % 2 == 0 && s->id % 8 > 1) s->SpawnBlock(BlockType::Normal, BlockColorType::blue);
    field.SpawnGroupForce(0, 10, BlockColorType::green);
    BlockGroup* g = field.GetCubeGroup()[0].get();
    g->Larger();
    engine::Vec3 offset = g->cubes[0]->transform()->position() - g->transform()->position();
    engine::Vec3 a = field.GetSquares()[0]->transform()->position() - offset;
    engine::Vec3 b = field.GetSquares()[16]->transform()->position() - offset;
    bool flip = false;
    for (auto _ : state) {
        g->transform()->SetPosition((flip = !flip) ? a : b);
        BlockGroup::GroupDragEvent(g);
    }
    engine::ResetWorld();
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kNanosecond);

// Reference: the same drag on bare values. Each cube's landing square found from its position on the
// regular grid (the nearest square, then the point inside it), the landing as a mask, whether it is
// free, and the preview lines of it, on the same board and geometry.
void BM_DragFrameMasks(benchmark::State& state) {
    GameField& field = StartGame();
    const engine::Vec3 origin = field.GetSquares()[0]->transform()->position();
    const float pitch = field.GetSquares()[1]->transform()->position().x - origin.x;
    const float half = pitch / 2;
    rules::Mask filled = 0;
    for (int id = 0; id < 64; ++id)
        if ((id / 8) % 2 == 0 && id % 8 > 1) filled |= rules::Mask{1} << id;
    // The 2x2 square's cubes over squares 0 and 16, as in BM_DragFrame.
    auto cubesAt = [&](int square) {
        std::array<engine::Vec2, 4> p;
        for (int k = 0; k < 4; ++k)
            p[static_cast<std::size_t>(k)] = {origin.x + pitch * static_cast<float>(square % 8 + k % 2),
                                              origin.y - pitch * static_cast<float>(square / 8 + k / 2)};
        return p;
    };
    const auto a = cubesAt(0), b = cubesAt(16);
    engine::ResetWorld();
    bool flip = false;
    for (auto _ : state) {
        const auto& cubes = (flip = !flip) ? a : b;
        rules::Mask land = 0;
        bool valid = true;
        for (const engine::Vec2& p : cubes) {
            const int col = static_cast<int>(std::floor((p.x - origin.x) / pitch + 0.5f));
            const int row = static_cast<int>(std::floor((origin.y - p.y) / pitch + 0.5f));
            const bool inside = col >= 0 && col < 8 && row >= 0 && row < 8 &&
                                std::fabs(p.x - (origin.x + pitch * static_cast<float>(col))) <= half &&
                                std::fabs(p.y - (origin.y - pitch * static_cast<float>(row))) <= half;
            valid = valid && inside;
            if (inside) land |= rules::Mask{1} << (row * 8 + col);
        }
        bool free = valid && (land & filled) == 0;
        benchmark::DoNotOptimize(free);
        benchmark::DoNotOptimize(rules::PreviewLines(filled, land));
    }
}
BENCHMARK(BM_DragFrameMasks)->Unit(benchmark::kNanosecond);

// The CPU time of the calling thread: a put's figure, so that the store's writer thread is not in it.
double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double referencePutMicros = 0;

// Reference for the whole put: what a put that clears one row has to do at the least, on bare values:
// the clear and the score on the board's masks, and the two bursts' particles (48 shards, 16 slivers)
// drawn from the same random source into arrays that are reused.
void BM_WholePutReference(benchmark::State& state) {
    struct Particle {
        engine::Vec2 position, velocity;
        float lifetime, size;
    };
    std::vector<Particle> shards, slivers;
    shards.reserve(48), slivers.reserve(16);
    auto burst = [](std::vector<Particle>& out, int count) {
        out.clear();
        for (int i = 0; i < count; ++i) {
            const float x = (engine::Random::value() - 0.5f) * 6.24f;
            const float dir = engine::Random::Range(-180.f, 180.f) + (engine::Random::value() < 0.5f ? 180.f : 0.f);
            const float speed = engine::Random::Range(1.5f, 3.5f);
            out.push_back({{x, 0},
                           {std::cos(dir * engine::Mathf::Deg2Rad) * speed, std::sin(dir * engine::Mathf::Deg2Rad) * speed},
                           engine::Random::Range(0.35f, 0.6f),
                           engine::Random::Range(0.12f, 0.22f)});
        }
    };
    rules::ComboCounter combo;
    rules::CrushCounters counters;
    const double t0 = ThreadCpuMicros();
    for (auto _ : state) {
        rules::Board board;
        board.filled = 0x7F;  // squares 0-6
        rules::CrushResult crush = rules::PutAndCrush(board, rules::Mask{1} << 7);
        benchmark::DoNotOptimize(rules::StatisScore(1, crush.crushCount, combo, counters));
        burst(shards, 48);
        burst(slivers, 16);
        benchmark::DoNotOptimize(board);
        benchmark::DoNotOptimize(shards.data());
        benchmark::DoNotOptimize(slivers.data());
    }
    referencePutMicros = (ThreadCpuMicros() - t0) / static_cast<double>(state.iterations());
    state.counters["cpu_us"] = referencePutMicros;
}
BENCHMARK(BM_WholePutReference)->Unit(benchmark::kMicrosecond);

// One whole put that clears a row, through the board headless; between puts (outside the timing) the
// board is laid again and a second of frames runs, as a quick player's next put would find it: the last
// bursts have ended and their objects are back in the pools. Target: 100 us of CPU or less.
void BM_WholePut(benchmark::State& state) {
    GameField& field = StartGame();
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (Square* s : field.GetSquares()) {
            if (game::Block* blk = s->block.get()) blk->Crush();
            if (s->id < 7) s->SpawnBlock(BlockType::Normal, BlockColorType::blue);
        }
        field.SpawnGroupForce(0, 1, BlockColorType::green);
        BlockGroup* g = field.GetCubeGroup()[0].get();
        g->cubes[0]->ParentSquare = field.GetSquares()[7];
        for (int i = 0; i < 60; ++i) engine::Loop::Frame(1.f / 60);
        state.ResumeTiming();
        const double t0 = ThreadCpuMicros();
        BlockGroup::GroupPutEvent(g);
        cpu += ThreadCpuMicros() - t0;
    }
    const double put = cpu / static_cast<double>(state.iterations());
    state.counters["cpu_us"] = put;
    if (referencePutMicros > 0) state.counters["ratio"] = put / referencePutMicros;
    engine::ResetWorld();
}
BENCHMARK(BM_WholePut)->Unit(benchmark::kMicrosecond);

}  // namespace
