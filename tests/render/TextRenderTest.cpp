// Text labels on the default face: layout, tags, gradient and the composed-texture cache.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/OverlayLabel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

TEST(RichText, TagsColourTheirSpanAndAnythingElseStaysText) {
    Color base = Color::white();
    auto chars = ParseRichText("a<color=yellow>b<color=#FF000080>c</color>d</color>e<b>f</color>", base, true);
    std::u32string cps;
    for (auto& c : chars) cps += c.cp;
    EXPECT_EQ(cps, U"abcde<b>f");  // unknown tags and an unmatched close show as written or vanish
    EXPECT_EQ(chars[0].color, base);
    EXPECT_EQ(chars[1].color, Color::Hex(0xFFFF00));
    EXPECT_EQ(chars[2].color, (Color{1, 0, 0, 128 / 255.f}));
    EXPECT_EQ(chars[3].color, Color::Hex(0xFFFF00));
    EXPECT_EQ(chars[4].color, base);
    // Without rich text the tags are characters.
    EXPECT_EQ(ParseRichText("<color=red>x</color>", base, false).size(), 20u);
    // Malformed colours are not tags.
    Color c;
    for (const char* bad : {"#12345", "#GG0000", "chartreuse", ""}) EXPECT_FALSE(ParseTagColor(bad, c)) << bad;
    EXPECT_EQ(ParseRichText("<color=#12>x", base, true).size(), 12u);
}

class TextRender : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        auto r = MakeOffscreenRenderer(Screen::width(), Screen::height());
        ASSERT_TRUE(r);
        RenderSystem::Install(std::move(r));
        RenderSystem::SetClearColor(Color::black());
        auto* c = GameObject::CreateWith<RectTransform>("Canvas");
        c->AddComponent<Canvas>();
        canvas = c->transform();
    }
    void TearDown() override { RenderSystem::Shutdown(); }

    // A label whose rect is (x, y, w, h) on screen.
    Text* Label(const std::string& s, float x, float y, float w, float h, int size = 40) {
        auto* go = GameObject::CreateWith<RectTransform>("label", canvas);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, -y});
        auto* t = go->AddComponent<Text>();
        t->SetText(s);
        t->SetFontSize(size);
        return t;
    }
    PixelImage Frame() {
        Loop::Frame(1.f / 60);
        PixelImage img;
        EXPECT_TRUE(RenderSystem::renderer().ReadPixels(img));
        return img;
    }
    // Bounding box of pixels matching `pred`.
    template <class P>
    static Rect Ink(const PixelImage& img, P pred) {
        int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (pred(img.At(x, y))) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        return x1 < 0 ? Rect{} : Rect{float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
    }
    static bool Lit(Color32 c) { return c.r + c.g + c.b > 300; }

    Transform* canvas = nullptr;
};

TEST_F(TextRender, AlignmentNewlinesWrappingAndTruncation) {
    Text* t = Label("开局\n红包", 100, 100, 400, 200);
    Rect ink = Ink(Frame(), Lit);
    EXPECT_GE(ink.x, 100);
    EXPECT_LT(ink.x + ink.width, 100 + 2 * 40 + 8);  // two glyphs a line
    EXPECT_GT(ink.height, 70);                       // two lines
    t->SetAlignment(TextAnchor::LowerRight);
    ink = Ink(Frame(), Lit);
    EXPECT_NEAR(ink.x + ink.width, 500, 6);
    EXPECT_NEAR(ink.y + ink.height, 300, 12);

    // Eight CJK glyphs in a box three glyphs wide wrap onto three lines; a box two lines tall shows two.
    t->SetAlignment(TextAnchor::UpperLeft);
    t->SetText("一二三四五六七八");
    t->rectTransform()->SetSizeDelta({125, 400});
    ink = Ink(Frame(), Lit);
    EXPECT_LE(ink.x + ink.width, 225);
    float three = ink.height;
    EXPECT_GT(t->preferredHeight(), 100);
    t->rectTransform()->SetSizeDelta({125, 100});
    ink = Ink(Frame(), Lit);
    EXPECT_LT(ink.height, three * 0.8f);
    EXPECT_LE(ink.y + ink.height, 200);
    // Overflow instead: one line, past the rect.
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    ink = Ink(Frame(), Lit);
    EXPECT_GT(ink.width, 300);
    EXPECT_LT(ink.height, 50);
}

TEST_F(TextRender, ColourTagsAndGradientReachThePixels) {
    Text* t = Label("白<color=yellow>黄黄</color>白", 50, 100, 600, 80, 48);
    PixelImage img = Frame();
    auto yellow = [](Color32 c) { return c.r > 200 && c.g > 200 && c.b < 60; };
    auto white = [](Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    Rect y = Ink(img, yellow), w = Ink(img, white);
    EXPECT_GT(y.width, 60);
    EXPECT_LT(w.x, y.x);                          // white before the yellow span
    EXPECT_GT(w.x + w.width, y.x + y.width);      // and after it

    t->SetText("渐变");
    t->SetColor(Color::white());
    t->SetGradient(Color::Hex(0xFF0000), Color::Hex(0x0000FF));
    img = Frame();
    // Red at the top of the glyphs, blue at the bottom: compare the mean of the top and bottom thirds.
    Rect ink = Ink(img, [](Color32 c) { return c.r + c.b > 200; });
    ASSERT_GT(ink.height, 20);
    auto mean = [&](float y0, float y1, bool red) {
        double sum = 0;
        int n = 0;
        for (int yy = int(y0); yy < int(y1); ++yy)
            for (int x = int(ink.x); x < int(ink.x + ink.width); ++x)
                if (Color32 c = img.At(x, yy); c.r + c.b > 200) sum += red ? c.r : c.b, ++n;
        return n ? sum / n : 0.0;
    };
    float third = ink.height / 3;
    EXPECT_GT(mean(ink.y, ink.y + third, true), 150);
    EXPECT_GT(mean(ink.y + 2 * third, ink.y + ink.height, false), 150);
    EXPECT_LT(mean(ink.y, ink.y + third, false), 100);
}

TEST_F(TextRender, LaidOutOnceUntilTextOrLookChangesNotOnAFade) {
    Text* t = Label("缓存", 100, 100, 300, 80);
    Frame();
    Frame();
    EXPECT_EQ(t->layoutCount(), 1);
    auto tex = t->texture();
    t->SetText("缓存");  // same text
    t->SetColor(Color::white().WithAlpha(0.5f));  // a fade
    auto* group = t->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    PixelImage img = Frame();
    EXPECT_EQ(t->layoutCount(), 1);
    EXPECT_EQ(t->texture(), tex);
    Rect ink = Ink(img, [](Color32 c) { return c.r > 20; });
    ASSERT_GT(ink.width, 0);
    int brightest = 0;
    for (int x = int(ink.x); x < int(ink.x + ink.width); ++x)
        for (int yy = int(ink.y); yy < int(ink.y + ink.height); ++yy) brightest = std::max<int>(brightest, img.At(x, yy).r);
    EXPECT_NEAR(brightest, 64, 8);  // white at a quarter alpha over black

    t->SetText("新的");
    Frame();
    EXPECT_EQ(t->layoutCount(), 2);
    t->SetColor(Color::Hex(0xFF0000, 0.5f));
    Frame();
    EXPECT_EQ(t->layoutCount(), 3);
    t->rectTransform()->SetSizeDelta({200, 80});
    Frame();
    EXPECT_EQ(t->layoutCount(), 4);
}

// A scale animation (a popup opening) stretches the texture it has; the label is rasterised again
// once, at the scale it comes to rest at, and the stretched frames cover the scaled box. The turn of an
// overshoot, one frame at the scale before it, is no rest.
TEST_F(TextRender, AScaleThatMovesStretchesTheTextureAndARestingOneRasterises) {
    Text* t = Label("缩放", 100, 100, 300, 80);
    Frame();
    const int inkAtOne = static_cast<int>(Ink(Frame(), [](Color32 c) { return c.r > 128; }).width);
    ASSERT_GT(inkAtOne, 20);
    const int before = t->layoutCount();
    float inkAtLast = 0;
    for (float k : {0.3f, 0.5f, 0.7f, 0.9f, 1.02f, 1.0205f, 1.01f, 1.0f, 1.0f, 1.0f, 1.1f}) {
        t->transform()->SetLocalScale({k, k, 1});
        inkAtLast = Ink(Frame(), [](Color32 c) { return c.r > 128; }).width;
    }
    EXPECT_EQ(t->layoutCount(), before) << "no rasterisation while the scale moves, nor back at its own";
    EXPECT_NEAR(inkAtLast, inkAtOne * 1.1f, inkAtOne * 0.1f) << "the stretched texture follows the scale";
    t->transform()->SetLocalScale({0.5f, 0.5f, 1});
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(t->layoutCount(), before + 1) << "rasterised once at the resting scale";
}

}  // namespace

namespace {

TEST_F(TextRender, OverlayLabelsShowOnlyInTheFramesThatDrawThem) {
    auto lit = [](const PixelImage& img) {
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 300; ++x) n += img.At(x, y).r > 128;
        return n;
    };
    // Queued during the frame's updates, as a component would.
    struct Counter : Component {
        bool show = true;
        void Update() override {
            if (show) OverlayLabel::Draw("60 fps 帧", {10, 10}, 32, Color::white());
        }
    };
    auto* c = GameObject::Create("fps")->AddComponent<Counter>();
    EXPECT_GT(lit(Frame()), 100);
    EXPECT_GT(lit(Frame()), 100);
    c->show = false;
    EXPECT_EQ(lit(Frame()), 0);
    // Without a drawing backend nothing piles up.
    RenderSystem::Install(MakeNullRenderer());
    c->show = true;
    for (int i = 0; i < 5; ++i) Loop::Frame(1.f / 60);
    EXPECT_EQ(OverlayLabel::pending(), 1);
}

}  // namespace
