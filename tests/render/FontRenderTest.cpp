#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

// Many sizes in a long session do not pile up: sizes nobody holds are closed, least recently asked
// first, while a held one stays the same face.
TEST(FontRender, TheSizeCacheIsBoundedAndKeepsHeldFaces) {
    Font::ClearCache();
    auto held = Font::Get(10);
    ASSERT_TRUE(held);
    std::weak_ptr<Font> early = Font::Get(11);
    for (int size = 20; size < 50; ++size) Font::Get(size);
    EXPECT_TRUE(early.expired()) << "an unheld size asked long ago is closed";
    EXPECT_EQ(Font::Get(10), held);
    std::weak_ptr<Font> recent = Font::Get(49);
    EXPECT_FALSE(recent.expired()) << "the most recent sizes stay open";
    Font::ClearCache();
}

TEST(FontRender, DefaultFaceRasterisesChineseGlyphsIntoTheAtlas) {
    auto font = Font::Get(40);
    ASSERT_TRUE(font) << "no font: " << Font::DefaultPath();
    EXPECT_NE(font->path().find("wqy"), std::string::npos) << font->path();
    EXPECT_EQ(Font::Get(40), font);  // one face per size

    const Glyph& kai = font->GetGlyph(U'开');
    EXPECT_GT(kai.rect.w, 20);
    EXPECT_GT(kai.rect.h, 20);
    EXPECT_GE(kai.advance, 36);
    EXPECT_EQ(font->GetGlyph(U' ').rect.w, 0);  // blanks take no atlas space but still advance
    EXPECT_GT(font->GetGlyph(U' ').advance, 0);
    // Four square CJK glyphs measure about four ems; the line stops at a newline.
    EXPECT_NEAR(font->MeasureWidth("开局红包"), 4 * 40, 12);
    EXPECT_EQ(font->MeasureWidth("开局\n红包"), font->MeasureWidth("开局"));

    // The inked box is white with real coverage, and lies inside the line.
    const PixelImage& atlas = font->atlas()->pixels();
    int inked = 0;
    for (int y = kai.rect.y; y < kai.rect.y + kai.rect.h; ++y)
        for (int x = kai.rect.x; x < kai.rect.x + kai.rect.w; ++x) inked += atlas.At(x, y).a > 128;
    EXPECT_GT(inked, kai.rect.w * kai.rect.h / 8);
    EXPECT_GE(kai.offsetY, 0);
    EXPECT_LE(kai.offsetY + kai.rect.h, font->height());
}

TEST(FontRender, AtlasGlyphsDrawOntoTheFrame) {
    RenderSystem::Install(MakeOffscreenRenderer(Screen::width(), Screen::height()));
    auto font = Font::Get(64);
    ASSERT_TRUE(font);
    const Glyph& g = font->GetGlyph(U'包');
    // Many glyphs added after the first draw must reach the backend too.
    RenderPassId pass = RenderSystem::AddPass(0, [&](Renderer& r) {
        Rect dst{100, 100, static_cast<float>(g.rect.w), static_cast<float>(g.rect.h)};
        r.DrawTexture(*font->atlas(), &g.rect, dst, 0, Color::Hex(0xFFD54F));
    });
    RenderSystem::RenderFrame();
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 600; ++cp) font->GetGlyph(cp);  // grows the atlas
    RenderSystem::RenderFrame();
    PixelImage frame;
    ASSERT_TRUE(RenderSystem::renderer().ReadPixels(frame));
    int gold = 0;
    for (int y = 100; y < 100 + g.rect.h; ++y)
        for (int x = 100; x < 100 + g.rect.w; ++x) {
            Color32 c = frame.At(x, y);
            gold += c.r > 230 && c.g > 190 && c.b < 110;
        }
    EXPECT_GT(gold, g.rect.w * g.rect.h / 8);
    RenderSystem::RemovePass(pass);  // passes outlive the world; this one holds references to locals
    RenderSystem::Shutdown();
}

}  // namespace

namespace {

TEST(FontRender, FontFlagPathWinsAndAMissingFileFallsBackToFontconfig) {
    const std::string found = Font::FindFamily(Font::kDefaultFamily);
    ASSERT_FALSE(found.empty());
    Font::ClearCache();
    Font::SetDefaultPath("/nonexistent/font.ttf");
    auto fallback = Font::Get(20);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->path(), found);
    Font::ClearCache();
    Font::SetDefaultPath(found);
    auto f = Font::Get(20);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->path(), found);
    Font::SetDefaultPath("");
    Font::ClearCache();
}

}  // namespace
