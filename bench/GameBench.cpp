// The board in the game scene: one drag frame (landing squares and line preview) and one whole put,
// each against the same work done on bare values and masks in the same binary.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>

#include "engine/core/Loop.h"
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

// One whole put that clears a row, through the board headless; the board is laid again between puts
// (outside the timing).
void BM_WholePut(benchmark::State& state) {
    GameField& field = StartGame();
    for (auto _ : state) {
        state.PauseTiming();
        for (Square* s : field.GetSquares()) {
            if (game::Block* blk = s->block.get()) blk->Crush();
            if (s->id < 7) s->SpawnBlock(BlockType::Normal, BlockColorType::blue);
        }
        field.SpawnGroupForce(0, 1, BlockColorType::green);
        BlockGroup* g = field.GetCubeGroup()[0].get();
        g->cubes[0]->ParentSquare = field.GetSquares()[7];
        engine::Loop::Frame(1.f / 60);
        state.ResumeTiming();
        BlockGroup::GroupPutEvent(g);
    }
    engine::ResetWorld();
}
BENCHMARK(BM_WholePut)->Unit(benchmark::kMicrosecond);

// Reference: the same put in the rules core alone: the clear and the score on the board's masks.
void BM_WholePutRules(benchmark::State& state) {
    rules::ComboCounter combo;
    rules::CrushCounters counters;
    for (auto _ : state) {
        rules::Board board;
        board.filled = 0x7F;  // squares 0-6
        rules::CrushResult crush = rules::PutAndCrush(board, rules::Mask{1} << 7);
        benchmark::DoNotOptimize(rules::StatisScore(1, crush.crushCount, combo, counters));
        benchmark::DoNotOptimize(board);
    }
}
BENCHMARK(BM_WholePutRules)->Unit(benchmark::kNanosecond);

}  // namespace
