// Keyboard play against the pointer's: the same landing shows the same preview and puts the same way.
#include <algorithm>
#include <vector>

#include "engine/render/Screen.h"
#include "framework/popup/PopupManager.h"
#include "game/TrayKeys.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using engine::KeyCode;

// What the board shows of a landing: the squares under the shadow and the blocks recoloured by the
// line preview.
struct Preview {
    std::vector<int> shadow, recoloured;
    bool operator==(const Preview&) const = default;
    friend void PrintTo(const Preview& p, std::ostream* os) {
        *os << "shadow " << ::testing::PrintToString(p.shadow) << ", recoloured " << ::testing::PrintToString(p.recoloured);
    }
};

class TrayKeysTest : public GameFixture {
protected:
    static TrayKeys& keys() { return *field().gameObject()->GetComponent<TrayKeys>(); }
    static void Key(KeyCode key) {
        engine::Input::InjectKeyTap(key);
        Frame(2);
    }
    static Preview Shown() {
        Preview p;
        for (Square* s : field().GetSquares()) {
            if (s->shadow->activeSelf()) p.shadow.push_back(s->id);
            if (Block* b = s->block.get(); b && b->blockColorType != b->originColorType) p.recoloured.push_back(s->id);
        }
        return p;
    }
    // Picks the slot's group with its digit and walks its landing there with the arrows.
    static void KeysTo(int slot, int row, int col) {
        Key(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + slot));
        ASSERT_NE(keys().picked(), nullptr);
        while (keys().row() != row || keys().col() != col) {
            const int r = keys().row(), c = keys().col();
            Key(r < row ? KeyCode::Down : r > row ? KeyCode::Up : c < col ? KeyCode::Right : KeyCode::Left);
            ASSERT_TRUE(keys().row() != r || keys().col() != c) << "stuck at " << r << "," << c;
        }
    }
    // The pointer carries the group down to the screen's bottom edge, well under the board (the group
    // rides above the finger), and lets go: it goes home, nothing put.
    static void DragHome() {
        engine::Input::InjectPointerMove({360, static_cast<float>(engine::Screen::height() - 2)});
        Frame();
        engine::Input::InjectPointerUp();
        Frame(30);
    }
    static bool PopupShowing() { return TamoFramework::PopupManager::Instance()->IsShowing(); }
};

std::vector<int> Cells(std::initializer_list<std::pair<int, int>> runs) {  // (first, count) of square ids
    std::vector<int> cells;
    for (auto [first, count] : runs)
        for (int i = 0; i < count; ++i) cells.push_back(first + i);
    return cells;
}

struct Landing {
    const char* what;
    std::vector<int> board;
    int shape, row, col;
    std::size_t shadowed;  // squares under the shadow: the shape's cells, or none without a landing
};

TEST_F(TrayKeysTest, TheKeysLandingShowsThePointersPreviewAndEscapeTakesItBack) {
    std::vector<int> cornerLines = Cells({{56, 6}});  // row 7 but its last two squares
    for (int r = 0; r < 6; ++r) cornerLines.push_back(r * 8 + 7);  // column 7 but its last two
    const Landing cases[] = {
        {"a bar completing row 0", Cells({{0, 4}}), 17, 0, 4, 4},
        {"a corner whose top-left cell is empty, completing a row and a column", cornerLines, 9, 6, 6, 3},
        {"a square clearing nothing", Cells({{0, 8}}), 13, 2, 2, 9},
        {"a pair over an occupied square: no landing", {3 * 8 + 4}, 2, 3, 3, 0},
    };
    for (const Landing& c : cases) {
        SCOPED_TRACE(c.what);
        BoardOf(c.board);
        Tray({c.shape, 1, 1});
        Hover(Group(0), c.row, c.col);
        const Preview byPointer = Shown();
        DragHome();
        ASSERT_EQ(Shown(), Preview{});

        KeysTo(0, c.row, c.col);
        EXPECT_EQ(Shown(), byPointer);
        EXPECT_EQ(byPointer.shadow.size(), c.shadowed);

        Key(KeyCode::Escape);
        EXPECT_EQ(keys().picked(), nullptr);
        EXPECT_EQ(Shown(), Preview{});
        EXPECT_FALSE(PopupShowing());  // the pick took the Escape, not the back key
        EXPECT_EQ(static_cast<std::size_t>(Filled()), c.board.size());
        Frame(30);
        EXPECT_EQ(Group(0)->transform()->localPosition(), (engine::Vec3{0, 0, 0}));
    }
    Key(KeyCode::Escape);  // nothing picked: the back key asks before quitting
    EXPECT_TRUE(PopupShowing());
}

// The outcome of a put: the board, the score, the steps counted, and whether the group left the tray.
struct Outcome {
    std::vector<int> board;
    int score, step;
    bool trayEmptied;
    bool operator==(const Outcome&) const = default;
    friend void PrintTo(const Outcome& o, std::ostream* os) {
        *os << "score " << o.score << ", step " << o.step << ", tray emptied " << o.trayEmptied << ", board "
            << ::testing::PrintToString(o.board);
    }
};

TEST_F(TrayKeysTest, EnterAndSpacePutAsAReleaseDoesAndARefusedPutSendsTheGroupHome) {
    struct Move {
        const char* what;
        std::vector<int> board;
        int shape, row, col;
        KeyCode put;
        bool fits;
    };
    const Move moves[] = {
        {"a bar completing row 0", Cells({{0, 4}}), 17, 0, 4, KeyCode::Return, true},
        {"a square clearing nothing", {}, 13, 5, 0, KeyCode::Space, true},
        {"a pair over an occupied square", {3 * 8 + 4}, 2, 3, 3, KeyCode::Return, false},
    };
    auto outcome = [] {
        Outcome o{{}, save().curScore, save().step, !field().GroupInSlot(0)};
        for (Square* s : field().GetSquares()) o.board.push_back(s->block ? 1 : 0);
        return o;
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        const GameSaveData start = save();  // both moves start from the same counters (the combo)
        BoardOf(m.board);
        Tray({m.shape, 1, 1});
        Drag(Group(0), m.row, m.col);
        Frame(30);
        const Outcome byPointer = outcome();
        EXPECT_EQ(byPointer.trayEmptied, m.fits);

        save() = start;
        BoardOf(m.board);
        Tray({m.shape, 1, 1});
        KeysTo(0, m.row, m.col);
        Key(m.put);
        Frame(30);
        EXPECT_EQ(outcome(), byPointer);
        EXPECT_EQ(keys().picked(), nullptr);
        if (!m.fits) {
            EXPECT_EQ(Group(0)->transform()->localPosition(), (engine::Vec3{0, 0, 0}));
        }
    }
}

TEST_F(TrayKeysTest, TheLandingStaysOnTheBoardAndAnotherDigitSwitchesTheGroup) {
    BoardOf({});
    Tray({17, 4, 1});  // a 1 x 4 bar, a 3 x 1 bar, a single
    KeysTo(0, 0, 0);
    for (int i = 0; i < 3; ++i) Key(KeyCode::Left), Key(KeyCode::Up);
    EXPECT_EQ(keys().row(), 0);
    EXPECT_EQ(keys().col(), 0);
    for (int i = 0; i < 9; ++i) Key(KeyCode::Right), Key(KeyCode::Down);
    EXPECT_EQ(keys().row(), 7);
    EXPECT_EQ(keys().col(), 4);  // the bar's last cell on the last column
    EXPECT_EQ(Shown().shadow, (std::vector<int>{60, 61, 62, 63}));

    Key(KeyCode::Alpha2);
    EXPECT_EQ(keys().picked(), field().GroupInSlot(1));
    EXPECT_EQ(Shown().shadow, (std::vector<int>{2 * 8 + 3, 3 * 8 + 3, 4 * 8 + 3}));  // its own landing in the middle
    Frame(30);
    EXPECT_EQ(field().GroupInSlot(0)->transform()->localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(Filled(), 0);
}

}  // namespace
}  // namespace game_test
