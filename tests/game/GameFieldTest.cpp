#include "tests/game/GameFixture.h"

#include <array>
#include <bit>

#include "game/GameManager.h"
#include "game/rules/Game.h"
#include "engine/audio/Audio.h"
#include "engine/render/ParticleEffect.h"
#include "net/game_service/CpDataManager.h"
#include "platform/PlatformManager.h"
#include "platform/RedPackGUI.h"
#include "screens/GameUIManager.h"

namespace game_test {
namespace {

using GameFieldTest = GameFixture;

TEST_F(GameFieldTest, StartBuildsSixtyFourSquaresAndDealsAFullTray) {
    EXPECT_EQ(field().GetSquares().size(), 64u);
    EXPECT_EQ(field().GetCubeGroup().size(), 3u);
    EXPECT_EQ(save().validColors.size(), 3u);
    EXPECT_NEAR(field().fieldRect.width, 0.78f * 7, 1e-4f);
    // Init again keeps the squares and only empties them.
    Square* first = field().GetSquares()[0];
    Board({0, 1, 2});
    field().Init();
    EXPECT_EQ(field().GetSquares()[0], first);
    EXPECT_EQ(Filled(), 0);
}

// The worked scoring example: each put on a laid board, with the points, combo counter and sound it gives.
struct WorkedMove {
    std::vector<int> board;  // laid before the put
    int shape, row, col;
    int points, continueCrush;
    const char* sound;  // "" for none
};
std::vector<WorkedMove> WorkedExample() {
    std::vector<int> row0 = {0, 1, 2, 3};  // a 1x4 bar at (0,4) completes row 0
    std::vector<int> rowCol;               // a 1x2 bar at (7,6) completes row 7 and column 7
    for (int k = 0; k < 8; ++k) {
        if (k < 6) rowCol.push_back(56 + k);
        if (k < 7) rowCol.push_back(k * 8 + 7);
    }
    std::vector<int> row3 = {24, 25, 26, 27, 28, 29, 30};  // a 1x1 at (3,7) completes row 3
    return {
        {row0, 17, 0, 4, 14, 0, "combo0"}, {{}, 5, 4, 0, 3, 0, ""},   {rowCol, 2, 7, 6, 42, 1, "combo1"},
        {{}, 1, 0, 0, 1, 1, ""},          {{}, 1, 2, 2, 1, 1, ""},   {{}, 1, 4, 4, 1, -1, ""},
        {row3, 1, 3, 7, 11, 0, "combo0"},
    };
}

TEST_F(GameFieldTest, ScoresTheWorkedExample) {
    std::vector<std::string> sounds;
    auto listening = engine::Audio::played.Add([&](const std::string& name) { sounds.push_back(name); });
    for (const WorkedMove& m : WorkedExample()) {
        BoardOf(m.board);
        Tray({m.shape, 1, 1});
        sounds.clear();
        int before = save().curScore;
        Put(0, m.row, m.col);
        Frame();  // sounds start a frame after they are asked for
        EXPECT_EQ(save().curScore - before, m.points) << "shape " << m.shape;
        EXPECT_EQ(save().continueCrush, m.continueCrush) << "shape " << m.shape;
        bool played = std::find(sounds.begin(), sounds.end(), std::string(m.sound)) != sounds.end();
        EXPECT_EQ(played, *m.sound != 0) << m.sound;
        EXPECT_EQ(field().GetBlockCrush().score, m.points);
    }
    engine::Audio::played.Remove(listening);
}

// The board on screen and the bare rules core play the same puts and must agree after every one: the
// worked example, then seeded random puts of random shapes that carry the combo across many clears.
TEST_F(GameFieldTest, ThePutOnScreenScoresAsTheRulesCore) {
    rules::Game core(field().generator());
    rules::SplitMixRandom rng(2024);
    GameDataManager& gdm = *GameDataManager::inst;
    int clears = 0;
    auto lay = [&](const std::vector<int>& cells) {
        BoardOf(cells);
        core.board = {};
        for (int id : cells) core.board.Set(id);
    };
    auto put = [&](int shape, int topLeft) {
        Tray({shape, 1, 1});
        core.SetTray({shape, 1, 1});
        const rules::Game::MoveResult r = core.Put(0, topLeft, rng);
        ASSERT_TRUE(r.ok) << "shape " << shape << " at " << topLeft;
        Put(0, topLeft / 8, topLeft % 8);
        clears += r.crush.crushCount > 0;

        rules::Mask onScreen = 0;
        for (Square* s : field().GetSquares())
            if (s->block) onScreen |= rules::Mask{1} << s->id;
        ASSERT_EQ(onScreen, core.board.filled) << "shape " << shape << " at " << topLeft;
        EXPECT_EQ(field().GetBlockCrush().crushCount, r.crush.crushCount);
        EXPECT_EQ(field().GetBlockCrush().score, r.score.score);
        EXPECT_EQ(save().curScore, core.curScore);
        EXPECT_EQ(save().continueCrush, core.combo.continueCrush);
        EXPECT_EQ((std::array{gdm.noCrushCount, gdm._combo, gdm._comboMax}),
                  (std::array{core.combo.noCrushCount, core.combo.combo, core.combo.comboMax}));
        EXPECT_EQ((std::array{save().totalCrush, save().tempCrushCnt, save().lots_crush2, save().lots_crush3,
                              save().lots_crush4}),
                  (std::array{core.counters.totalCrush, core.counters.tempCrushCnt, core.counters.lots_crush2,
                              core.counters.lots_crush3, core.counters.lots_crush4}));
    };
    for (const WorkedMove& m : WorkedExample()) {
        lay(m.board);
        put(m.shape, m.row * 8 + m.col);
        if (HasFatalFailure()) return;
    }
    lay({});
    const int shapes = static_cast<int>(BlockGroupDataService::Instance()->groups.size());
    for (int k = 0; k < 400; ++k) {
        // A random shape that fits somewhere, at a random place where it fits.
        int shape = 0;
        rules::Mask fits = 0;
        while (!fits) {
            shape = rng.Range(1, shapes + 1);
            core.SetTray({shape, -1, -1});
            fits = core.Fits(0);
        }
        put(shape, rules::NthBit(fits, rng.Range(0, std::popcount(fits))));
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(clears, 40);  // the random puts cleared lines often enough to run combos up and down
}

TEST_F(GameFieldTest, ARowAndAColumnThroughOneSquareClearFifteen) {
    std::vector<int> cells;
    FillRow(cells, 2, 5);  // row 2 but for square 21
    FillCol(cells, 5, 2);  // column 5 but for square 21
    BoardOf(cells);
    Tray({1, 1, 1});
    Square* shared = field().GetSquares()[21];
    Put(0, 2, 5);
    EXPECT_EQ(field().GetBlockCrush().crushCount, 2);
    EXPECT_EQ(field().GetBlockCrush().rowForEffects, std::vector<int>{2});
    EXPECT_EQ(field().GetBlockCrush().colForEffects, std::vector<int>{5});
    EXPECT_EQ(shared->preNormalCrushCount, 2);
    EXPECT_TRUE(shared->isColCrush);
    EXPECT_EQ(Filled(), 0);  // 15 squares laid or put, all cleared
    EXPECT_EQ(field().board().filled, 0u);
}

// The burst of a clear is taken from the pool once the last one has ended, and a burst that played along
// a column last time is turned back for a row.
TEST_F(GameFieldTest, ClearBurstsAreReusedAndTurnWithTheirLine) {
    auto bursts = [] {
        std::vector<engine::ParticleEffect*> out;
        for (engine::Transform* t : field().transform()->children())
            if (t->gameObject()->activeSelf() && t->gameObject()->name().starts_with("CrushEffect_"))
                out.push_back(t->gameObject()->GetComponent<engine::ParticleEffect>());
        return out;
    };
    std::vector<int> cells;
    FillCol(cells, 3, 0);
    BoardOf(cells);
    Tray({1, 1, 1});
    Put(0, 0, 3);
    ASSERT_EQ(bursts().size(), 1u);
    engine::ParticleEffect* first = bursts()[0];
    EXPECT_FLOAT_EQ(first->main.startRotation, 1.5707964f);
    EXPECT_FLOAT_EQ(first->transform()->localRotationZ(), 90);
    Frame(90);  // the burst ends, goes back to the pool and may be reused
    EXPECT_TRUE(bursts().empty());

    cells.clear();
    FillRow(cells, 4, 0);
    BoardOf(cells);
    Tray({1, 1, 1});
    Put(0, 4, 0);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts()[0], first);
    EXPECT_FLOAT_EQ(first->main.startRotation, 0);
    EXPECT_FLOAT_EQ(first->transform()->localRotationZ(), 0);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_GT(first->particleCount(), 0);
}

TEST_F(GameFieldTest, PlacementStatusesAndTheRefreshHint) {
    // Everything full but squares 0 and 1: a 1x1 fits twice, a 1x2 once, a 1x3 nowhere.
    std::vector<int> cells;
    for (int id = 2; id < 64; ++id) cells.push_back(id);
    cells.erase(std::remove(cells.begin(), cells.end(), 9), cells.end());  // keep row 1 open so nothing clears
    BoardOf(cells);
    struct Case {
        std::initializer_list<int> tray;
        int items;
        bool hint;
    };
    const Case cases[] = {
        {{2, 5, 5}, 1, true},   // D = 2 of 3
        {{2, 5, 5}, 0, false},  // no items: nothing shown
        {{2, 5}, 1, true},      // D = 1 of 2
        {{2, 1, 5}, 1, false},  // two still fit
    };
    GameUIManager& hud = *GameUIManager::inst;
    for (const Case& c : cases) {
        hud.CloseRefreshHint();
        UserGameDataManager::Instance()->SetRefreshItemCount(c.items);
        Tray(c.tray);
        EXPECT_EQ(hud.refreshHint->gameObject()->activeSelf(), c.hint);
    }
    Tray({1, 2, 5});
    EXPECT_EQ(Group(0)->Status, GroupStatus::Enable);
    EXPECT_EQ(Group(1)->Status, GroupStatus::OnlyOne);
    EXPECT_EQ(Group(2)->Status, GroupStatus::Disable);
    EXPECT_TRUE(Group(1)->isHint);
    EXPECT_EQ(Group(1)->TargetSquares.size(), 2u);
    EXPECT_TRUE(field().GetSquares()[0]->GetSelected()->activeSelf());
    EXPECT_EQ(Group(2)->cubes[0]->look(), engine::BlockLook::Gray);
}

TEST_F(GameFieldTest, ACubeOverAnOccupiedSquareNeverLandsEvenIfItsLineWouldClear) {
    std::vector<int> cells;
    FillRow(cells, 4);  // row 4 is full: a cube over it cannot land
    BoardOf(cells);
    Tray({3, 1, 1});  // vertical bar of two
    BlockGroup* g = Group(0);
    g->Larger();
    // Place the bar so its cubes sit over squares (3,0) and (4,0).
    engine::Vec3 target = field().GetSquares()[3 * 8]->transform()->position();
    engine::Vec3 offset = g->cubes[0]->transform()->position() - g->transform()->position();
    g->transform()->SetPosition(target - offset);
    BlockGroup::GroupDragEvent(g);
    EXPECT_FALSE(g->EnablePut());
    for (Square* s : field().GetSquares()) EXPECT_FALSE(s->shadow->activeSelf());
}

TEST_F(GameFieldTest, MasksAgreeWithASquareBySquareSearchOnRandomBoards) {
    // The board changes a few squares at a time (cheap), and every shape's fit is checked both ways.
    engine::Random::Seed(99);
    const auto& catalogue = BlockGroupDataService::Instance()->groups;
    auto& squares = field().GetSquares();
    BoardOf({});
    for (int round = 0; round < 10000; ++round) {
        if (round % 20 == 0) Frame();  // lets the pop-in tweens of the blocks finish and go
        for (int k = 0; k < 4; ++k) {
            Square* s = squares[static_cast<std::size_t>(engine::Random::Range(0, 64))];
            if (Block* b = s->block.get())
                b->Crush();
            else
                s->SpawnBlock(BlockType::Normal, BlockColorType::pink);
        }
        for (const auto& shape : catalogue) {
            bool naive = false;
            for (int i = 0; i + shape.row <= 8 && !naive; ++i)
                for (int j = 0; j + shape.column <= 8 && !naive; ++j) {
                    bool ok = true;
                    for (int r = 0; r < shape.row && ok; ++r)
                        for (int c = 0; c < shape.column && ok; ++c)
                            if (shape.data[static_cast<std::size_t>(r * shape.column + c)] == 1 &&
                                squares[static_cast<std::size_t>((i + r) * 8 + j + c)]->block)
                                ok = false;
                    naive = ok;
                }
            ASSERT_EQ(field().CheckBlockCanCrush(&shape), naive) << "shape " << shape.id << " round " << round;
        }
    }
}

TEST_F(GameFieldTest, ALastGroupThatFitsNowhereEndsTheGame) {
    std::vector<int> cells;  // a checkerboard: no line is full and no 3x3 is free
    for (int id = 0; id < 64; ++id)
        if ((id / 8 + id % 8) % 2 == 1) cells.push_back(id);
    BoardOf(cells);
    Tray({1, 13});
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Gameing);  // a dealt tray never ends the game here
    Put(0, 0, 0);  // the 1x1 fits; the 3x3 left over fits nowhere
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Over);
    EXPECT_EQ(save().gameProcess, GameProcess::Over);
}

TEST_F(GameFieldTest, RevivalIsOfferedOnlyPastBothThresholdsWithinTheLimitInTheRewardEdition) {
    struct Case {
        float seconds;
        int score;
        int reliveMax;
        bool redVersion;
        GameProcess expected;
    };
    const Case cases[] = {
        {89, 10000, 1, true, GameProcess::Over},    {200, 249, 1, true, GameProcess::Over},
        {90, 250, 1, true, GameProcess::Revival},   {90, 250, 0, true, GameProcess::Over},
        {200, 10000, 1, false, GameProcess::Over},
    };
    for (const Case& c : cases) {
        GameDataManager::SetGameProcess(GameProcess::Gameing);
        save().reliveTimes = 0;
        save().curScore = c.score;
        GameDataManager::inst->duration = c.seconds;
        CpDataManager::Instance()->onceGameData.perGameReliveMax = c.reliveMax;
        PlatformManager::Instance()->OnUpdateData(nlohmann::json{{"kIsRedVersion", c.redVersion}}.dump());
        GameDataManager::inst->CheckOver(false, false);
        EXPECT_EQ(GameDataManager::gameProcess(), c.expected) << c.seconds << "s " << c.score;
    }
}

TEST_F(GameFieldTest, ARevivalUsesUpTheLimitAndADeclinedOfferEndsTheGame) {
    // Every case starts in the reward edition, past both thresholds, with one revival allowed and none used.
    auto offerable = [] {
        GameDataManager::SetGameProcess(GameProcess::Gameing);
        PlatformManager::Instance()->OnUpdateData(nlohmann::json{{"kIsRedVersion", true}}.dump());
        CpDataManager::Instance()->onceGameData.perGameReliveMax = 1;
        save().reliveTimes = 0;
        save().curScore = 250;
        GameDataManager::inst->duration = 90;
    };
    offerable();
    GameDataManager::inst->CheckOver(false, false);
    ASSERT_EQ(GameDataManager::gameProcess(), GameProcess::Revival);
    EXPECT_EQ(save().reliveTimes, 1);
    GameDataManager::SetGameProcess(GameProcess::Gameing);  // the player revived; the board jams again
    GameDataManager::inst->CheckOver(false, false);
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Over) << "the one revival allowed was used";

    offerable();
    GameDataManager::inst->CheckOver(false, true);
    EXPECT_EQ(GameDataManager::gameProcess(), GameProcess::Over) << "a declined offer is not made again";
}

TEST_F(GameFieldTest, ComboFallsBackOnlyOnTheThirdPutWithoutAClear) {
    auto* gdm = GameDataManager::inst.get();
    const std::pair<int, int> steps[] = {{1, 0}, {0, 0}, {0, 0}, {1, 1}, {0, 1}, {0, 1}, {0, -1}};
    for (auto [lines, expected] : steps) {
        (void)gdm->ScorePut(1, lines);
        EXPECT_EQ(save().continueCrush, expected);
    }
    EXPECT_EQ(gdm->_combo, 2);
    EXPECT_EQ(gdm->_comboMax, 1);
}

TEST_F(GameFieldTest, RestartEmptiesTheBoardAndCountsTheGame) {
    Board({0, 1, 2, 3});
    save().curScore = 99;
    int games = UserGameDataManager::Instance()->data.gameCount;
    GameManager::inst->Restart();
    EXPECT_EQ(Filled(), 0);
    EXPECT_EQ(save().curScore, 0);
    EXPECT_EQ(UserGameDataManager::Instance()->data.gameCount, games + 1);
    EXPECT_EQ(CpDataManager::Instance()->data.game.weekBest, 99);  // the abandoned game was recorded
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

TEST(RedPackGUI, HidesTheCashInterfaceOutsideTheRewardEdition) {
    for (bool red : {true, false}) {
        PlatformManager::Instance()->OnUpdateData(nlohmann::json{{"kIsRedVersion", red ? 1 : 0}}.dump());
        auto* cash = engine::GameObject::Create("cash");
        auto* holder = engine::GameObject::Create("holder");
        holder->SetActive(false);
        holder->AddComponent<RedPackGUI>()->guis.emplace_back(cash);
        holder->SetActive(true);
        EXPECT_EQ(cash->activeSelf(), red);
    }
}

}  // namespace
}  // namespace game_test
