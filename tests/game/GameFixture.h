#pragma once
// The real game scene, started, with a store of its own in a temporary directory and a fixed seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/store/DataDir.h"
#include "game/Block.h"
#include "game/BlockGroup.h"
#include "game/GameDataManager.h"
#include "game/GameField.h"
#include "game/GameSaveDataManager.h"
#include "game/GameScene.h"
#include "game/GameTemplates.h"
#include "game/SettingsAssets.h"
#include "game/Square.h"
#include "game/UserGameDataManager.h"

namespace game_test {

using namespace game;

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("bp-game-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::DataDir::Set(dir_.string());
        engine::Random::Seed(1234);
        RegisterSettingsAssets();
        RegisterGameTemplates();
        if (!NewPlayer()) {
            UserGameData& user = UserGameDataManager::Instance()->data;
            user.courseFlags = {0, 1};
            user.tutorialStep = 1;
        }
        engine::SceneManager::RunScene(GameScene());
        Frame();  // the game manager starts the game
    }
    // A player who has not played the tutorial yet; by default the tutorial is behind the player.
    virtual bool NewPlayer() const { return false; }
    void TearDown() override {
        engine::ResetWorld();
        engine::DataDir::Set({});  // back to the test run's scratch place
        std::filesystem::remove_all(dir_);
    }

    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Loop::Frame(1.f / 60);
    }
    static GameField& field() { return *GameField::inst; }
    static GameSaveData& save() { return GameSaveDataManager::Instance()->data; }

    // Lays the board: `cells` lists square ids to fill (colour blue); everything else empty.
    static void Board(std::initializer_list<int> cells) {
        for (Square* s : field().GetSquares())
            if (Block* b = s->block.get()) b->Crush();
        for (int id : cells) field().GetSquares()[static_cast<std::size_t>(id)]->SpawnBlock(BlockType::Normal, BlockColorType::blue);
    }
    static void FillRow(std::vector<int>& cells, int row, int except = -1) {
        for (int c = 0; c < 8; ++c)
            if (c != except) cells.push_back(row * 8 + c);
    }
    static void FillCol(std::vector<int>& cells, int col, int except = -1) {
        for (int r = 0; r < 8; ++r)
            if (r != except) cells.push_back(r * 8 + col);
    }
    static void BoardOf(const std::vector<int>& cells) {
        for (Square* s : field().GetSquares())
            if (Block* b = s->block.get()) b->Crush();
        for (int id : cells) field().GetSquares()[static_cast<std::size_t>(id)]->SpawnBlock(BlockType::Normal, BlockColorType::blue);
    }
    // Replaces the tray with these shape ids (0: empty slot), all orange.
    static void Tray(std::initializer_list<int> ids) {
        for (auto& g : field().GetCubeGroup())
            if (g) engine::Destroy(g->gameObject());
        field().GetCubeGroup().clear();
        int slot = 0;
        for (int id : ids) {
            field().GetCubeGroup().emplace_back();
            if (id > 0) field().SpawnGroupForce(slot, id, BlockColorType::orange);
            ++slot;
        }
        std::erase_if(field().GetCubeGroup(), [](auto& g) { return !g; });
        field().UpdateGroupStatus(false);
    }
    static BlockGroup* Group(int index) { return field().GetCubeGroup()[static_cast<std::size_t>(index)].get(); }
    // Puts a tray group with its shape's top-left cell on square (row, col), as a release over that landing does.
    static void Put(int index, int row, int col) {
        BlockGroup* g = Group(index);
        for (Block* b : g->cubes)
            b->ParentSquare = field().GetSquares()[static_cast<std::size_t>((row + b->Delta.row) * 8 + col + b->Delta.col)];
        g->OnTheMouseUp();
        Frame();
    }
    // The player's way: press on the group, drag over frames until its shape's top-left cell lies over
    // square (row, col) (the lift above the finger depends on the habit, so the aim is corrected every
    // frame), release.
    static void Drag(BlockGroup* g, int row, int col) {
        Hover(g, row, col);
        engine::Input::InjectPointerUp();
        Frame();
    }
    // Drag without the release: the group stays over its landing, the line preview showing.
    static void Hover(BlockGroup* g, int row, int col) {
        engine::Camera* cam = engine::Camera::main();
        engine::Ref<BlockGroup> alive = g;
        auto screen = [cam](engine::Vec3 world) {
            engine::Vec3 s = cam->WorldToScreenPoint(world);
            return engine::Vec2{s.x, s.y};
        };
        const engine::Vec3 square = field().GetSquares()[static_cast<std::size_t>(row * 8 + col)]->transform()->position();
        engine::Input::InjectPointerDown(screen(g->transform()->position()));
        Frame();
        for (int i = 0; i < 12 && alive; ++i) {
            const float w = field().sqSize.x;
            engine::Vec3 cell{w * -(g->Data->column - 1) / 2.f, w * (g->Data->row - 1) / 2.f + g->tempUpPos, 0};
            engine::Input::InjectPointerMove(screen(square - cell));
            Frame();
        }
    }
    static int Filled() {
        int n = 0;
        for (Square* s : field().GetSquares()) n += s->block ? 1 : 0;
        return n;
    }

    std::filesystem::path dir_;
};

}  // namespace game_test
