// The board in the game scene: one drag frame (landing squares and line preview) and one whole put,
// against the same work done on bare masks in the same binary.
#include <benchmark/benchmark.h>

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

// Reference: the landing as a mask and the preview lines of it, on the same board.
void BM_DragFrameMasks(benchmark::State& state) {
    rules::Mask filled = 0;
    for (int id = 0; id < 64; ++id)
        if ((id / 8) % 2 == 0 && id % 8 > 1) filled |= rules::Mask{1} << id;
    const rules::Mask landA = 0b11 | (0b11ull << 8), landB = landA << 16;
    bool flip = false;
    for (auto _ : state) {
        rules::Mask land = (flip = !flip) ? landA : landB;
        bool free = (land & filled) == 0;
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

}  // namespace
