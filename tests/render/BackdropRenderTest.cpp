#include <gtest/gtest.h>

#include "engine/render/BackdropRenderer.h"

using namespace engine;

namespace {

constexpr int kW = 64, kH = 96;

struct Scene {
    float x = 4;  // where the moving block is
    Color tint = Color::white();
    bool dialog = true;    // the dim, its mark and a panel over it
    bool clipped = false;  // the dim and the panel are drawn inside a clip set before the mark
};

std::shared_ptr<Texture> Checker() {
    PixelImage p{8, 8, std::vector<std::uint8_t>(8 * 8 * 4)};
    for (int i = 0; i < 64; ++i) {
        const std::uint8_t v = ((i / 8 + i % 8) % 2) ? 230 : 40;
        p.rgba[static_cast<std::size_t>(i) * 4 + 0] = v;
        p.rgba[static_cast<std::size_t>(i) * 4 + 1] = static_cast<std::uint8_t>(255 - v);
        p.rgba[static_cast<std::size_t>(i) * 4 + 2] = 90;
        p.rgba[static_cast<std::size_t>(i) * 4 + 3] = (i % 3) ? 255 : 128;
    }
    return Texture::Create(std::move(p));
}

void Draw(Renderer& r, const Scene& s, const Texture& checker) {
    r.Clear(Color::Hex(0x16213E));
    // At its own size: the software renderer's first frames of a resized copy differ from later ones.
    r.DrawTexture(checker, nullptr, {2, 2, 8, 8}, 0, s.tint);
    r.DrawTexture(checker, nullptr, {20, 6, 8, 8}, 0, Color::white());
    r.FillRect({s.x, 50, 20, 20}, Color::Hex(0xE0A030));
    const Vertex tri[] = {{30, 60, {200, 40, 40, 255}, 0, 0},
                          {60, 90, {40, 200, 40, 255}, 0, 0},
                          {10, 90, {40, 40, 200, 180}, 0, 0}};
    r.DrawGeometry(nullptr, tri, {});
    if (!s.dialog) return;
    if (s.clipped) r.PushClip({10, 10, 30, 30});
    r.FillRect({0, 0, kW, kH}, Color(0, 0, 0, 0.6f));
    r.MarkBackdrop();
    r.FillRect({8, 20, 48, 40}, Color::Hex(0x1F2B4D));
    r.DrawTexture(checker, nullptr, {16, 28, 16, 16}, 0, Color::white());
    if (s.clipped) r.PopClip();
}

// Frame after frame, what the backdrop keeper shows is the very frame drawn afresh: the kept pixels are
// used only while the calls behind the dialog repeat, and any change behind it (a move, a tint, a
// texture's new pixels, a frame without the dialog) shows at once; with the room for the kept pixels
// made ahead or not.
TEST(BackdropRender, EveryFrameMatchesTheSameFrameDrawnAfresh) {
    for (bool roomAhead : {false, true}) {
        SCOPED_TRACE(roomAhead ? "room made ahead" : "room made when kept");
        auto keeper = std::make_unique<BackdropRenderer>(MakeOffscreenRenderer(kW, kH));
        if (roomAhead) {
            EXPECT_TRUE(keeper->PrepareBackdrop());
        }
        auto plain = MakeOffscreenRenderer(kW, kH);
        ASSERT_TRUE(plain);
        auto checker = Checker();
        const Scene still;
        Scene moved = still;
        moved.x = 9;
        Scene tinted = still;
        tinted.tint = Color(1, 0.5f, 0.5f, 0.8f);
        Scene clipped = moved;
        clipped.clipped = true;
        Scene bare = still;
        bare.dialog = false;
        struct Step {
            const Scene* scene;
            bool repaint;     // the checker's pixels change before this frame
            int reusedAfter;  // frames drawn from the kept pixels so far
        };
        const Step steps[] = {
            {&still, false, 0},   {&still, false, 0},   {&still, false, 0},   {&still, false, 1},
            {&still, false, 2},   {&moved, false, 2},   {&moved, false, 2},   {&moved, false, 3},
            {&clipped, false, 3}, {&clipped, false, 3}, {&clipped, false, 4}, {&clipped, false, 5},
            {&tinted, false, 5},  {&tinted, false, 5},  {&tinted, false, 6},  {&tinted, true, 6},
            {&tinted, false, 6},  {&tinted, false, 7},  {&bare, false, 7},    {&still, false, 7},
            {&still, false, 7},   {&still, false, 7},   {&still, false, 8}};
        int frame = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE("frame " + std::to_string(frame++));
            if (step.repaint) {
                const std::uint8_t red[4] = {255, 0, 0, 255};
                checker->UpdateRegion({3, 3, 1, 1}, red);
            }
            Draw(*keeper, *step.scene, *checker);
            Draw(*plain, *step.scene, *checker);
            PixelImage got, want;
            ASSERT_TRUE(keeper->ReadPixels(got));
            ASSERT_TRUE(plain->ReadPixels(want));
            EXPECT_EQ(got.rgba, want.rgba);

            EXPECT_EQ(keeper->reusedFrames(), step.reusedAfter);
            keeper->Present();
            plain->Present();
        }
    }
}

}  // namespace
