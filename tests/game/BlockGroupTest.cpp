#include "tests/game/GameFixture.h"

#include "engine/input/Input.h"
#include "engine/render/Sprites.h"

namespace game_test {
namespace {

using BlockGroupTest = GameFixture;

TEST_F(BlockGroupTest, TrayScaleFollowsTheLongestSide) {
    rules::BlockGroupData fourByFive{99, 0, 4, 5, rules::BlockGroupHardType::F, std::vector<std::uint8_t>(20, 1)};
    struct Case {
        int shape;
        float scale;
    };
    for (Case c : {Case{23, 0.7f}, Case{17, 0.85f}, Case{5, 1.f}}) {
        Tray({c.shape});
        EXPECT_FLOAT_EQ(Group(0)->container()->localScale().x, c.scale) << c.shape;
    }
    Tray({1});
    BlockGroup* g = Group(0);
    for (Block* b : g->cubes) engine::Destroy(b->gameObject());
    g->cubes.clear();
    g->InitWithData(&fourByFive);
    EXPECT_FLOAT_EQ(g->container()->localScale().x, 0.7f);
}

TEST_F(BlockGroupTest, ARegularHabitLiftsAThreeRowGroupByHalfItsHeight) {
    UserGameDataManager::Instance()->data.operationHabit = 1;
    Tray({4});
    BlockGroup* g = Group(0);
    g->Larger();
    float centre = 0;
    for (Block* b : g->cubes) centre += b->transform()->localPosition().y;
    EXPECT_NEAR(centre / 3, 0.78f * 3 * 0.5f, 1e-4f);
}

// The whole path a player takes: press on the group, drag over frames, release over the board.
TEST_F(BlockGroupTest, APointerDragPutsTheGroupAndAdvancesTheMoveCounter) {
    UserGameDataManager::Instance()->data.operationHabit = 1;
    BoardOf({});
    Tray({1, 1, 1});
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    BlockGroup* g = Group(0);
    engine::Vec3 start = cam->WorldToScreenPoint(g->transform()->position());
    engine::Input::InjectPointerDown({start.x, start.y});
    Frame();
    // The single cube floats tempUpPos above the pointer; aim the pointer that much below square 27.
    engine::Vec3 target = field().GetSquares()[27]->transform()->position() - engine::Vec3{0, g->tempUpPos, 0};
    engine::Vec3 screen = cam->WorldToScreenPoint(target);
    for (int i = 1; i <= 5; ++i) {
        engine::Vec3 p = Lerp(start, screen, i / 5.f);
        engine::Input::InjectPointerMove({p.x, p.y});
        Frame();
    }
    int steps = save().step;
    engine::Input::InjectPointerUp();
    Frame(2);
    EXPECT_TRUE(field().GetSquares()[27]->block);
    EXPECT_EQ(save().step, steps + 1);
    EXPECT_EQ(field().GetCubeGroup().size(), 2u);
}

TEST_F(BlockGroupTest, AReleaseOffTheBoardSendsTheGroupHome) {
    Tray({1, 1, 1});
    engine::Camera* cam = engine::Camera::main();
    BlockGroup* g = Group(0);
    engine::Vec3 start = cam->WorldToScreenPoint(g->transform()->position());
    engine::Input::InjectPointerDown({start.x, start.y});
    Frame();
    engine::Input::InjectPointerMove({start.x + 50, start.y - 40});
    Frame();
    engine::Input::InjectPointerUp();
    Frame(30);
    EXPECT_NEAR(g->transform()->localPosition().x, 0, 1e-3f);
    EXPECT_NEAR(g->transform()->localPosition().y, 0, 1e-3f);
    EXPECT_EQ(Filled(), 0);
    EXPECT_EQ(g->cubes[0]->transform()->localScale().x, 0.5f);
}

// The engine keeps its block palette in the game's colour order without knowing the game's enumeration;
// a colour value must draw the sprite named after that colour.
TEST(BlockColours, EachColourValueDrawsTheSpriteOfItsName) {
    EXPECT_EQ(rules::kColorCount, engine::Sprites::kBlockColors);
    for (auto& [color, name] : base::EnumTable<BlockColorType>::entries)
        EXPECT_EQ(engine::Sprites::Block(static_cast<int>(color)), engine::Sprites::Get("block_" + std::string(name))) << name;
}

// The profile's colour patterns reach every block the player sees: the board, the tray and the line
// preview's recoloured blocks.
TEST_F(BlockGroupTest, ColourPatternsDrawTheGlyphOnBoardTrayAndPreviewBlocks) {
    UserGameDataManager::Instance()->data.colourPatterns = true;
    std::vector<int> cells;
    FillRow(cells, 0, 7);
    BoardOf(cells);
    Tray({1});
    auto shows = [](Block* b, BlockColorType color, engine::BlockLook look) {
        return b->spRenderer->sprite() == engine::Sprites::Block(static_cast<int>(color), look, true);
    };
    Block* boardBlock = field().GetSquares()[0]->block.get();
    ASSERT_NE(boardBlock, nullptr);
    EXPECT_TRUE(shows(boardBlock, BlockColorType::blue, engine::BlockLook::Normal));
    EXPECT_TRUE(shows(Group(0)->cubes[0], BlockColorType::orange, engine::BlockLook::Normal));
    Hover(Group(0), 0, 7);
    EXPECT_TRUE(shows(boardBlock, BlockColorType::orange, engine::BlockLook::Bright));
    engine::Input::InjectPointerUp();
}

}  // namespace
}  // namespace game_test
