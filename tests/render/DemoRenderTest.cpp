// The demo scene drawn offscreen and probed pixel by pixel, driven through the real pointer input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/DemoScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Draws the demo scene into an offscreen renderer and checks it by reading single pixels or
// counting pixels in a rectangle. The fixture builds the scene anew for each test and steps the
// loop by hand, so nothing moves or is redrawn unless a test runs a frame. Input is injected first
// and a frame is run after it; only then does a screenshot show the result. Probe points come from
// the objects' own screen rects or world positions, and colours are compared within a tolerance
// per channel, with alpha left out.
bool Near(Color32 a, Color c, int tol) {
    Color32 b = Color32::From(c);
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string Str(Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

class DemoRender : public ::testing::Test {
protected:
    // The renderer takes its size from the screen, so the reset comes first. The frames at the end
    // give a test's first Shot a drawn picture to read.
    void SetUp() override {
        Screen::Reset();
        auto r = MakeOffscreenRenderer(Screen::width(), Screen::height());
        ASSERT_TRUE(r);
        RenderSystem::Install(std::move(r));
        demo::BuildDemo();
        Frames(2);
    }
    void TearDown() override { RenderSystem::Shutdown(); }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Loop::Frame(1.f / 60);
    }
    // Only reads back what the last frame drew. After changing anything, run Frames before calling
    // this.
    PixelImage Shot() {
        PixelImage img;
        EXPECT_TRUE(RenderSystem::renderer().ReadPixels(img));
        return img;
    }
    // The object's rect on screen (logical pixels, top-left origin).
    static Rect ScreenRect(const char* name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        return dynamic_cast<ui::RectTransform*>(go->transform())->GetScreenRect();
    }
    // Pixels in `r` for which `pred` holds.
    template <class P>
    static int Count(const PixelImage& img, Rect r, P pred) {
        int n = 0;
        // Both edges are truncated and the far one is left out: x 10.5 with width 4 covers columns
        // 10 to 13.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) n += pred(img.At(x, y));
        return n;
    }
    static void Press(Vec2 p) {
        Input::InjectPointerDown(p);
        Frames(1);
    }
    static void Release() {
        // The release carries no position, so a drag ends where its last move left the pointer.
        Input::InjectPointerUp();
        Frames(1);
    }
};

TEST_F(DemoRender, EveryBoardCellShowsItsBlockColourOrTheEmptySquare) {
    PixelImage img = Shot();
    int blocks = 0;
    for (int r = 0; r < demo::kRows; ++r)
        for (int c = 0; c < demo::kRows; ++c) {
            Vec2 p = demo::CellCentre(r, c);
            Color32 got = img.At(static_cast<int>(p.x), static_cast<int>(p.y));
            int color = demo::BlockAt(r, c);
            // A negative block index marks an empty cell.
            Color want = color >= 0 ? Sprites::BlockColor(color) : Color::Hex(0x2A3A66);
            EXPECT_TRUE(Near(got, want, 24)) << r << "," << c << " got " << Str(got);
            blocks += color >= 0;
        }
    // Without this, a board with no blocks at all would pass the loop above.
    EXPECT_GT(blocks, 16);
}

TEST_F(DemoRender, TitleTextIsInkedInsideItsRectInTheGradientColours) {
    PixelImage img = Shot();
    Rect title = ScreenRect("DemoTitle");
    // Gold-ish glyph pixels on the red banner: many inside, none beside it.
    auto gold = [](Color32 c) { return c.r > 220 && c.g > 170 && c.b < 190; };
    int inside = Count(img, title, gold);
    EXPECT_GT(inside, 1500);
    EXPECT_EQ(Count(img, {title.x + title.width + 4, title.y, 60, title.height}, gold), 0);
    // The gradient: the top rows of the glyphs are paler (more blue) than the bottom rows.
    auto blueOf = [&](float y0, float y1) {
        // Averages blue over the gold pixels only, so the banner behind does not count. A band
        // without gold gives 0, which makes a bare upper half fail the comparison below.
        long sum = 0;
        int n = 0;
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
            for (int x = static_cast<int>(title.x); x < static_cast<int>(title.x + title.width); ++x)
                if (Color32 c = img.At(x, y); gold(c)) sum += c.b, ++n;
        return n ? static_cast<double>(sum) / n : 0.0;
    };
    // Sixteen rows around the middle are left out to keep the halves distinct: a title at y 100,
    // 80 high, compares rows 100 to 131 with 148 to 179.
    float mid = title.y + title.height / 2;
    EXPECT_GT(blueOf(title.y, mid - 8), blueOf(mid + 8, title.y + title.height) + 20);
}

TEST_F(DemoRender, ButtonDarkensWhilePressedAndCountsTheClick) {
    Rect button = ScreenRect("DemoButton");
    Vec2 centre = button.center();
    Vec2 plain{button.x + 16, button.y + button.height / 2};  // on the face, clear of the caption
    auto* caption = GameObject::Find("ClickLabel")->GetComponent<ui::Text>();
    Color blue = Color::Hex(0x3B82F6);
    EXPECT_TRUE(Near(Shot().At(int(plain.x), int(plain.y)), blue, 6));

    Press(centre);
    Color32 pressed = Shot().At(int(plain.x), int(plain.y));
    // Blue falls from 246 to about 192, far beyond the tolerance, so the resting colour cannot
    // pass as pressed.
    EXPECT_TRUE(Near(pressed, {blue.r * 0.78f, blue.g * 0.78f, blue.b * 0.78f}, 8)) << Str(pressed);
    // Holding alone must not count; the click lands on release.
    EXPECT_EQ(caption->text(), "点我");
    Release();
    EXPECT_EQ(caption->text(), "点击 1 次");
    PixelImage after = Shot();
    EXPECT_TRUE(Near(after.At(int(plain.x), int(plain.y)), blue, 6));
    // The new caption is wider: white ink now reaches further left of the centre.
    auto white = [](Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    // The strip ends 30 pixels left of the centre: a button at x 100 with its centre at 250 is
    // counted from 130 up to 220.
    EXPECT_GT(Count(after, {button.x + 30, button.y, centre.x - 60 - button.x, button.height}, white), 30);
}

TEST_F(DemoRender, ListShowsLaterRowsAfterADragAndClipsThemToTheView) {
    auto* list = GameObject::Find("Viewport")->GetComponent<ui::ScrollView>();
    // Otherwise the list could coast on after the release and the row at the top would not be
    // predictable.
    list->inertia = false;
    Rect view = ScreenRect("Viewport");
    // Rows are 60 high with 6 between: the second row's band starts 66 below the first.
    Color even = Color::Hex(0x2A3A66), odd = Color::Hex(0x24325A);
    // Half of a 60-high row down, so the probe sits mid-row at rest and again after scrolling by
    // whole rows.
    Vec2 probe{view.x + 8, view.y + 30};
    EXPECT_TRUE(Near(Shot().At(int(probe.x), int(probe.y)), even, 3));

    Vec2 start{view.x + view.width / 2, view.y + view.height - 20};
    Press(start);
    for (int i = 1; i <= 6; ++i) {
        // Each move is measured from the start, not from the previous move.
        Input::InjectPointerMove(start - Vec2{0, 33.f * i});  // up by 198: three rows
        Frames(1);
    }
    Release();
    // Keys are zero-based while the labels count from one, so key 3 reads as row 4.
    EXPECT_EQ(list->visibleItems().begin()->first, 3);
    auto* first = list->visibleItems().begin()->second->transform()->Find("Label")->gameObject()->GetComponent<ui::Text>();
    EXPECT_EQ(first->text(), "第 4 行");
    PixelImage img = Shot();
    EXPECT_TRUE(Near(img.At(int(probe.x), int(probe.y)), odd, 3)) << Str(img.At(int(probe.x), int(probe.y)));
    // Nothing of the list leaks above the view.
    Color32 above = img.At(int(probe.x), int(view.y - 14));
    EXPECT_FALSE(Near(above, even, 3) || Near(above, odd, 3)) << Str(above);
}

TEST_F(DemoRender, DraggedBlockFollowsThePointer) {
    GameObject* block = GameObject::Find("DemoDragBlock");
    Vec3 w = block->transform()->position();
    // World units are 100 pixels, measured from the screen centre with y upwards. On a 720 by 1280
    // screen, (1.5, -2) lands at pixel (510, 840).
    Vec2 at{Screen::width() / 2.f + w.x * 100, Screen::height() / 2.f - w.y * 100};
    Color orange = Sprites::BlockColor(2);
    EXPECT_TRUE(Near(Shot().At(int(at.x), int(at.y)), orange, 24));
    Press(at);
    for (int i = 1; i <= 4; ++i) {
        Input::InjectPointerMove(at - Vec2{20.f * i, 0});
        Frames(1);
    }
    Release();
    PixelImage img = Shot();
    EXPECT_TRUE(Near(img.At(int(at.x - 80), int(at.y)), orange, 24)) << Str(img.At(int(at.x - 80), int(at.y)));
    // This point was 20 pixels from the old centre and is 100 from the new one, so orange here
    // would mean the block had not left.
    EXPECT_FALSE(Near(img.At(int(at.x + 20), int(at.y)), orange, 24));
}

}  // namespace
