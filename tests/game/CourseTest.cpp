// The tutorial as a new player meets it: two prepared boards, each open only to the one group that
// completes its lines, the finger showing the move, and the board opening with a fresh tray at its end.
#include "tests/game/GameFixture.h"

#include "engine/audio/Audio.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/store/SaveFile.h"
#include "game/Course.h"
#include "game/CourseManager.h"
#include "platform/PlatformManager.h"
#include "tests/game/FakeHost.h"

namespace game_test {
namespace {

class CourseTest : public GameFixture {
protected:
    bool NewPlayer() const override { return true; }
    void SetUp() override {
        GameFixture::SetUp();
        engine::Audio::played.Add([this](const std::string& clip) { sounds.push_back(clip); }, this);
    }
    void TearDown() override {
        engine::Audio::played.Remove(static_cast<const void*>(this));
        GameFixture::TearDown();
    }
    static UserGameData& user() { return UserGameDataManager::Instance()->data; }
    static std::vector<int> OpenSquares() {
        std::vector<int> open;
        for (Square* s : field().GetSquares())
            if (s->isCanPut) open.push_back(s->id);
        return open;
    }
    // Colour value per square, -1 for empty.
    static std::vector<int> Colours() {
        std::vector<int> out;
        for (Square* s : field().GetSquares())
            out.push_back(s->block ? static_cast<int>(s->block->blockColorType) : -1);
        return out;
    }
    static bool Pickable(BlockGroup* g) {
        return g->gameObject()->GetComponent<engine::BoxCollider2D>()->enabled();
    }
    static std::vector<int> TrayIds() {
        std::vector<int> ids;
        for (auto& g : field().GetCubeGroup())
            if (g) ids.push_back(g->Data->id);
        return ids;
    }
    static Course* Overlay() { return CourseManager::Instance()->course.get(); }
    static bool Lifted(BlockGroup* g) { return g->cubes.front()->transform()->localScale().x > 0.5f; }
    std::vector<std::string> sounds;
};

std::vector<int> FirstBoard() {
    std::vector<int> c(64, -1);
    for (int id = 24; id < 48; ++id)
        if (id % 8 != 3)
            c[static_cast<std::size_t>(id)] = id < 32 ? 0 : id < 40 ? 1 : 2;  // blue, green, orange rows
    return c;
}

std::vector<int> SecondBoard() {
    std::vector<int> c(64, -1);
    for (int row = 0; row < 8; ++row)
        for (int col = 3; col <= 6; ++col)
            if (row != 3)
                c[static_cast<std::size_t>(row * 8 + col)] = col - 3;  // blue, green, orange, pink columns
    return c;
}

// Both boards, with the regular habit (no finger): every landing but the target is refused, the other
// groups cannot be picked up, and the moves clear their lines for no points.
TEST_F(CourseTest, EachBoardAcceptsOnlyItsGuidedMove) {
    user().operationHabit = 1;
    EXPECT_EQ(user().tutorialStep, -1);
    EXPECT_EQ(Colours(), FirstBoard());
    EXPECT_EQ(OpenSquares(), (std::vector<int>{27, 35, 43}));
    ASSERT_EQ(TrayIds(), (std::vector<int>{4, 17, 9}));
    EXPECT_EQ(Group(0)->cubes.front()->blockColorType, BlockColorType::green);
    EXPECT_EQ(Group(1)->cubes.front()->blockColorType, BlockColorType::orange);
    EXPECT_EQ(Group(2)->cubes.front()->blockColorType, BlockColorType::blue);
    EXPECT_TRUE(Pickable(Group(0)));
    EXPECT_FALSE(Pickable(Group(1)));
    EXPECT_FALSE(Pickable(Group(2)));

    struct Refusal {
        int group, row, col;
        const char* why;
    };
    // Shape 4 is a bar of three down, shape 17 a bar of four across.
    for (Refusal r : {Refusal{0, 0, 3, "free but closed squares"}, Refusal{0, 4, 3, "one square low"},
                      Refusal{0, 3, 4, "over blocks"}}) {
        Drag(Group(0), r.row, r.col);
        Frame(30);
        EXPECT_EQ(Colours(), FirstBoard()) << r.why;
        EXPECT_EQ(TrayIds(), (std::vector<int>{4, 17, 9})) << r.why;
    }
    BlockGroup* locked = Group(1);
    Drag(locked, 3, 3);
    EXPECT_FALSE(Lifted(locked));
    EXPECT_EQ(TrayIds(), (std::vector<int>{4, 17, 9}));

    sounds.clear();
    Drag(Group(0), 3, 3);
    EXPECT_EQ(user().tutorialStep, 0);
    EXPECT_EQ(save().curScore, 0);
    Frame();  // the rows cleared: the second board comes, and the clear's sound starts
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "combo0"), sounds.end());
    EXPECT_EQ(Colours(), SecondBoard());
    EXPECT_EQ(OpenSquares(), (std::vector<int>{27, 28, 29, 30}));
    ASSERT_EQ(TrayIds(), (std::vector<int>{17, 9}));
    EXPECT_TRUE(Pickable(Group(0)));
    EXPECT_FALSE(Pickable(Group(1)));

    for (Refusal r : {Refusal{0, 3, 2, "one square left"}, Refusal{0, 3, 4, "one square right"}}) {
        Drag(Group(0), r.row, r.col);
        Frame(30);
        EXPECT_EQ(Colours(), SecondBoard()) << r.why;
        EXPECT_EQ(TrayIds(), (std::vector<int>{17, 9})) << r.why;
    }
    Drag(Group(0), 3, 3);
    EXPECT_EQ(save().curScore, 0);
    EXPECT_EQ(user().tutorialStep, 1);
}

// The end: the tutorial is passed and saved, the board is open and empty, and the three new groups fit.
TEST_F(CourseTest, FinishingOpensTheBoardWithThreeGroupsThatFit) {
    Drag(Group(0), 3, 3);
    Frame();
    Drag(Group(0), 3, 3);
    EXPECT_EQ(user().courseFlags, (std::vector<int>{0, 1}));
    EXPECT_EQ(user().tutorialStep, 1);
    EXPECT_TRUE(UserGameDataManager::Instance()->IsFinishTutorial());
    EXPECT_EQ(Filled(), 0);
    EXPECT_EQ(OpenSquares().size(), 64u);
    ASSERT_EQ(TrayIds().size(), 3u);
    for (auto& g : field().GetCubeGroup()) {
        EXPECT_NE(g->Status, GroupStatus::Disable) << g->Data->id;
        EXPECT_TRUE(Pickable(g.get())) << g->Data->id;
    }
    EXPECT_FALSE(Overlay()->FingerShown());
    ASSERT_TRUE(engine::SaveFile::Flush());
    auto stored = engine::SaveFile::LoadRecord<UserGameData>(UserGameDataManager::Key());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->courseFlags, (std::vector<int>{0, 1}));
    EXPECT_EQ(stored->tutorialStep, 1);

    // From here the game is the normal one: a put scores and counts.
    const int before = save().step;
    Drag(Group(0), 0, 0);
    EXPECT_EQ(save().step, before + 1);
    EXPECT_GT(save().curScore, 0);
}

// With the offset habit the finger glides from tray slot 0 towards the open column, the copy of the
// group riding above it; a drop one square off starts the loop over.
TEST_F(CourseTest, TheFingerShowsTheMoveAndStartsOverAfterAMiss) {
    user().operationHabit = 0;
    CourseManager::Instance()->CheckCourse();
    Frame(2);
    Course* course = Overlay();
    ASSERT_TRUE(course->FingerShown());
    const engine::Vec3 slot0 = field().GetTouchField()[0]->position();
    const engine::Vec3 square59 = field().GetSquares()[59]->transform()->position();
    EXPECT_NEAR(course->finger->position().y, slot0.y, 1e-3f);
    Frame(60);  // 0.6 s waiting, then the glide
    BlockGroup* copy = course->sthOnFinger.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->gameObject()->activeSelf());
    EXPECT_NEAR(copy->transform()->position().y, course->finger->position().y + Course::kCopyLift, 1e-3f);
    EXPECT_EQ(copy->Data->id, 4);
    EXPECT_TRUE(course->particle->gameObject()->activeSelf());
    EXPECT_NEAR(course->particle->transform()->position().x, slot0.x, 1e-3f);
    Frame(40);
    EXPECT_NEAR(course->finger->position().y, square59.y, 1e-3f);
    EXPECT_GT(course->finger->position().y, slot0.y);

    Drag(Group(0), 4, 3);
    EXPECT_EQ(Colours(), FirstBoard());
    Frame(2);
    ASSERT_TRUE(course->FingerShown());
    EXPECT_NEAR(course->finger->position().y, slot0.y, 1e-3f);

    Drag(Group(0), 3, 3);  // the second move's demonstration: from slot 1, with shape 17
    Frame(3);
    ASSERT_TRUE(course->FingerShown());
    EXPECT_NEAR(course->finger->position().x, field().GetTouchField()[1]->position().x, 1e-3f);
    Frame(60);
    ASSERT_NE(course->sthOnFinger.get(), nullptr);
    EXPECT_EQ(course->sthOnFinger->Data->id, 17);
}

TEST_F(CourseTest, TheRegularHabitShowsNoFinger) {
    user().operationHabit = 1;
    CourseManager::Instance()->CheckCourse();
    Frame(60);
    EXPECT_FALSE(Overlay()->FingerShown());
    ASSERT_NE(Overlay()->sthOnFinger.get(), nullptr);
    EXPECT_EQ(Overlay()->sthOnFinger->transform()->position().x, Course::kParked.x);
}

// A second after the end the reward edition sends a player with no new-player packet to the sign-in page.
TEST_F(CourseTest, OneSecondAfterTheEndTheRewardEditionOpensSignIn) {
    struct Case {
        const char* data;
        std::size_t signIns;
    };
    bool first = true;
    for (Case c : {Case{R"({"kIsRedVersion":true})", 1}, Case{R"({"kIsRedVersion":false})", 0}}) {
        if (!std::exchange(first, false)) TearDown(), SetUp();
        FakeHost host;
        host.answers["getData"] = std::string(c.data);
        PlatformManager::Instance()->Init(std::make_unique<CpPlatformHelper>());
        PlatformManager::Instance()->GetData("kIsRedVersion", true);
        Drag(Group(0), 3, 3);
        Frame();
        Drag(Group(0), 3, 3);
        Frame(50);
        EXPECT_TRUE(host.Of("goSignIn").empty()) << c.data;
        Frame(20);
        EXPECT_EQ(host.Of("goSignIn").size(), c.signIns) << c.data;
    }
}

using PastTheTutorial = GameFixture;

TEST_F(PastTheTutorial, NeverShowsTheOverlayNorClosesASquare) {
    Frame(60);
    EXPECT_EQ(CourseManager::Instance()->course.get(), nullptr);
    EXPECT_EQ(std::count_if(field().GetSquares().begin(), field().GetSquares().end(),
                            [](Square* s) { return s->isCanPut; }),
              64);
}

}  // namespace
}  // namespace game_test
