/*
 * Tests the sprite catalogue and nine-slice drawing. The first tests look up every listed name,
 * every block colour in each look, and names or indexes that do not exist. The drawing test hands
 * DrawSliced a Recorder in place of a real renderer, so the source and target rectangles of each
 * copy can be checked without drawing any pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Sprites.h"

using namespace engine;

namespace {

TEST(Sprites, EveryNamedSpriteBuildsWithItsPixels) {
    auto names = Sprites::Names();
    ASSERT_FALSE(names.empty());
    for (const std::string& n : names) {
        SpritePtr s = Sprites::Get(n);
        ASSERT_TRUE(s && s->texture) << n;
        EXPECT_TRUE(s->name == n || s == Sprites::Get("block_gray")) << n;  // gray looks alias one sprite
        EXPECT_GT(s->rect.w, 0) << n;
        EXPECT_LE(s->rect.x + s->rect.w, s->texture->width()) << n;
        // Four bytes per pixel, with no padding between rows.
        EXPECT_EQ(s->texture->pixels().rgba.size(), std::size_t(s->texture->width()) * s->texture->height() * 4) << n;
    }
    // Each colour in each look, a block being one world unit at 100 px per unit; the gray look is one material.
    for (int c = 0; c < Sprites::kBlockColors; ++c)
        for (BlockLook look : {BlockLook::Normal, BlockLook::Gray, BlockLook::Bright}) {
            SpritePtr s = Sprites::Block(c, look);
            ASSERT_TRUE(s) << c;
            EXPECT_EQ(s->size(), Vec2(1, 1));
            EXPECT_EQ(s->texturePixelSize(), Vec2(100, 100));
            // 100 px at 100 px per unit is one unit, centred on the origin, so the bounds start at
            // -0.5.
            EXPECT_EQ(s->bounds(), (Rect{-0.5f, -0.5f, 1, 1}));
        }
    // Colours 0 and 4 must share one sprite object, as the comparison is by pointer.
    EXPECT_EQ(Sprites::Block(0, BlockLook::Gray), Sprites::Block(4, BlockLook::Gray));
    EXPECT_NE(Sprites::Block(0), Sprites::Block(1));
    // Valid colours are 0 to 4; an index on either side gives null.
    EXPECT_EQ(Sprites::Block(5), nullptr);
    EXPECT_EQ(Sprites::Block(-1), nullptr);
}

TEST(Sprites, UnknownNameIsNullAndLoggedOnce) {
    std::vector<std::string> lines;
    LogSink::SetCaptor([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(Sprites::Get("no_such_sprite"), nullptr);
    EXPECT_EQ(Sprites::Get("no_such_sprite"), nullptr);
    // The captor refers to the local `lines`, so it has to be removed before the test returns.
    LogSink::SetCaptor(nullptr);
    EXPECT_EQ(lines.size(), 1u);
}

// Records the copies a nine-slice draw makes.
class Recorder final : public Renderer {
public:
    struct Copy {
        IntRect src;
        Rect dst;
    };
    std::vector<Copy> copies;
    const char* name() const override { return "recorder"; }
    bool drawsPixels() const override { return true; }
    void SetLogicalSize(int, int) override {}
    int logicalWidth() const override { return 720; }
    int logicalHeight() const override { return 1280; }
    void Clear(Color) override {}
    void FillRect(const Rect&, Color) override {}
    // Reads through `src`, so it suits only draws that name a source rectangle, as the slices do.
    void DrawTexture(const Texture&, const IntRect* src, const Rect& dst, float, Color, std::uint8_t) override {
        copies.push_back({*src, dst});
    }
    void DrawGeometry(const Texture*, std::span<const Vertex>, std::span<const int>) override {}
    void Present() override {}
    bool ReadPixels(PixelImage&) override { return false; }

protected:
    void ApplyClip(const IntRect*) override {}
};

TEST(Sprites, NineSliceKeepsBordersAndTilesTheRect) {
    SpritePtr panel = Sprites::Get("panel");  // 64 px with 26 px borders
    ASSERT_TRUE(panel && panel->sliceable());
    Recorder r;
    DrawSliced(r, *panel, {10, 20, 300, 100});
    ASSERT_EQ(r.copies.size(), 9u);
    float area = 0;
    // A gap or an overlap between the pieces would change the sum of their areas.
    for (auto& c : r.copies) area += c.dst.width * c.dst.height;
    EXPECT_FLOAT_EQ(area, 300 * 100);
    EXPECT_EQ(r.copies.front().dst, (Rect{10, 20, 26, 26}));  // top-left corner unscaled
    // The far corner starts one border in from the right and bottom edges: 10 + 300 - 26 = 284 and
    // 20 + 100 - 26 = 94.
    EXPECT_EQ(r.copies.back().dst, (Rect{284, 94, 26, 26}));  // bottom-right corner
    // Pieces come row by row, so index 4 is the centre; between the borders 64 - 2 * 26 = 12 px
    // remain.
    EXPECT_EQ(r.copies[4].src, (IntRect{26, 26, 12, 12}));    // the middle stretches

    // Smaller than its borders: the borders shrink together and nothing is drawn inside out.
    r.copies.clear();
    // Two borders need 52 px, more than either side here. The number of copies is left unchecked,
    // since a middle piece may have no size left and must then be skipped.
    DrawSliced(r, *panel, {0, 0, 26, 40});
    area = 0;
    for (auto& c : r.copies) {
        EXPECT_GT(c.dst.width, 0);
        EXPECT_GT(c.dst.height, 0);
        area += c.dst.width * c.dst.height;
    }
    EXPECT_FLOAT_EQ(area, 26 * 40);
}

}  // namespace
