#include <gtest/gtest.h>

#include "engine/core/Reset.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiKit.h"
#include "tests/render/Frames.h"

using namespace engine;
using namespace engine::ui;
using render_test::Differing;
using render_test::RenderedFrame;

namespace {

class PanelRender : public ::testing::Test {
protected:
    void SetUp() override { RenderSystem::Install(MakeOffscreenRenderer(Screen::width(), Screen::height())); }
    void TearDown() override {
        ResetWorld();
        RenderSystem::Shutdown();
    }
};

// A kit panel (its corners and fills, or a narrow one's rims and a fill) looks like the whole rounded
// rectangle drawn as one picture, on its first frame as on the next: no seam, no gap, no doubled blend
// where a translucent one's slices meet; also when its rect was given another width after it was made.
TEST_F(PanelRender, AFlatPanelLooksLikeTheWholeRoundedRectangle) {
    struct Case {
        float x, y, w, h, radius, alpha;
        float madeW = 0;  // the width the panel was made at, when not `w`
    } cases[] = {{60, 200, 600, 500, 28, 1}, {100, 300, 120, 60, 30, 1}, {300, 900, 56, 56, 28, 1},
                 {40, 700, 520, 130, 20, 0.35f}, {33.4f, 80.6f, 301, 97, 12.5f, 0.6f},
                 {80, 400, 480, 90, 24, 0.8f, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Canvas* canvas = kit::OverlayCanvas("Canvas", nullptr, 0);
        RectTransform* kitRt = kit::Box("Kit", canvas->transform(), c.x, c.y, c.madeW ? c.madeW : c.w, c.h);
        kit::PanelImage(kitRt, c.radius, 0x22C55E, c.alpha);
        kitRt->SetSizeDelta({c.w, c.h});
        RectTransform* wholeRt = kit::Box("Whole", canvas->transform(), c.x, c.y, c.w, c.h);
        wholeRt->gameObject()->AddComponent<Image>()->SetSprite(
            kit::PanelSprite(static_cast<int>(c.w), static_cast<int>(c.h), c.radius, 0x22C55E, c.alpha));

        wholeRt->gameObject()->SetActive(false);
        const PixelImage first = RenderedFrame(), second = RenderedFrame();
        wholeRt->gameObject()->SetActive(true);
        kitRt->gameObject()->SetActive(false);
        const PixelImage whole = RenderedFrame();
        EXPECT_EQ(Differing(first, second, 0), 0);
        EXPECT_EQ(Differing(first, whole, 2), 0);
        ResetWorld();
    }
}

// Panels of one radius and colour share one texture of their corners, whatever their widths: a dialog
// full of wide panels holds kilobytes of them.
TEST_F(PanelRender, WidePanelsOfARadiusAndColourShareOneTextureOfTheirCorners) {
    Canvas* canvas = kit::OverlayCanvas("Canvas", nullptr, 0);
    const Texture* first = nullptr;
    for (float w : {80.f, 300.f, 640.f}) {
        const Image* img = kit::PanelImage(kit::Box("Panel", canvas->transform(), 0, 0, w, 90), 24, 0x2A3A66);
        ASSERT_TRUE(img->sprite());
        const Texture& t = *img->sprite()->texture;
        EXPECT_LE(t.width() * t.height(), 49 * 49) << w;
        if (!first) first = &t;
        EXPECT_EQ(&t, first) << w;
    }
}

// The board's back, its corners around fills, is the rounded rectangle of the board's size.
TEST_F(PanelRender, TheBoardsBackIsTheRoundedRectangleOfItsSize) {
    const SpritePtr back = Sprites::Get("board");
    ASSERT_TRUE(back && back->flat);
    auto whole = Texture::Create(RoundedRectImage(606, 606, 20, *back->flat));
    Renderer& r = RenderSystem::renderer();
    auto draw = [&](auto&& how) {
        r.Clear(Color::Hex(0x16213E));
        how();
        PixelImage frame;
        EXPECT_TRUE(r.ReadPixels(frame));
        r.Present();
        return frame;
    };
    const Rect at{57, 220, 606, 606};
    const PixelImage sliced = draw([&] { DrawSliced(r, *back, at); }),
                     picture = draw([&] { r.DrawTexture(*whole, nullptr, at, 0, Color::white(), FlipNone); });
    EXPECT_EQ(Differing(sliced, picture, 0), 0);
}

// Readying a texture for the frame draws nothing, and its copy afterwards is the one it would have been:
// the whole texture, and a region of it at its own size (a panel's corner).
TEST_F(PanelRender, APreparedTextureDrawsNothingAndCopiesAsAnyOther) {
    auto texture = Texture::Create(RoundedRectImage(200, 120, 24, Color::Hex(0xFFD54F, 0.8f)));
    Renderer& r = RenderSystem::renderer();
    const IntRect corner{0, 0, 24, 24};
    for (const IntRect* src : {static_cast<const IntRect*>(nullptr), &corner}) {
        SCOPED_TRACE(src ? "region" : "whole");
        auto copy = Texture::Create(texture->pixels());
        const Rect at{100, 100, src ? 24.f : 200.f, src ? 24.f : 120.f};
        auto draw = [&](const Texture& t, bool prepared) {
            r.Clear(Color::Hex(0x16213E));
            PixelImage before, after;
            EXPECT_TRUE(r.ReadPixels(before));
            if (prepared) r.PrepareTexture(t, src, at, Color::white());
            EXPECT_TRUE(r.ReadPixels(after));
            EXPECT_EQ(Differing(before, after, 0), 0);
            r.DrawTexture(t, src, at, 0, Color::white(), FlipNone);
            EXPECT_TRUE(r.ReadPixels(after));
            EXPECT_GT(Differing(before, after, 0), 0);
            r.Present();
            return after;
        };
        EXPECT_EQ(Differing(draw(*texture, true), draw(*copy, false), 0), 0);
    }
}

}  // namespace
