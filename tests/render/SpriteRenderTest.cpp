#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Reset.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"

using namespace engine;

namespace {

bool Near(Color32 a, Color c, int tol = 6) {
    Color32 b = Color32::From(c);
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string Str(Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

class SpriteRender : public ::testing::Test {
protected:
    void SetUp() override {
        auto r = MakeOffscreenRenderer(Screen::width(), Screen::height());
        ASSERT_TRUE(r);
        RenderSystem::Install(std::move(r));
        camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->transform()->SetPosition({0, 0, -10});
    }
    void TearDown() override { RenderSystem::Shutdown(); }

    SpriteRenderer* Block(const char* name, Vec3 at, int order = 0, int layer = 0) {
        auto* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<SpriteRenderer>();
        s->SetSprite(Sprites::Get(name));
        s->SetSortingOrder(order);
        return s;
    }
    // Pixel at a world point, after drawing a fresh frame.
    Color32 At(Vec3 world) {
        RenderSystem::RenderFrame();
        PixelImage img;
        EXPECT_TRUE(RenderSystem::renderer().ReadPixels(img));
        Vec3 s = camera->WorldToScreenPoint(world);
        return img.At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    Camera* camera = nullptr;
};

// A rounded rectangle's pixels are its fill at the alpha of the pixel centre's coverage: one pixel of
// ramp across the signed distance to the outline, worked out here for every pixel of a table of shapes
// (circles, pills, square corners, thin bars).
TEST(RoundedRectImage, EveryPixelIsTheFillAtItsCentresCoverage) {
    struct Shape {
        int w, h;
        float radius;
    };
    const Color fill = Color::Hex(0x3B82F6, 0.8f);
    for (const Shape& s : {Shape{260, 260, 130}, Shape{210, 211, 105}, Shape{380, 100, 50}, Shape{57, 57, 28},
                           Shape{200, 120, 24}, Shape{65, 20, 4}, Shape{40, 30, 0.3f}, Shape{33, 3, 8},
                           Shape{1, 1, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " r" << s.radius);
        const PixelImage img = RoundedRectImage(s.w, s.h, s.radius, fill);
        ASSERT_EQ(img.width, s.w);
        ASSERT_EQ(img.height, s.h);
        const float hx = s.w / 2.f, hy = s.h / 2.f, r = std::min({s.radius, hx, hy});
        int wrong = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const float qx = std::fabs(x + 0.5f - hx) - (hx - r), qy = std::fabs(y + 0.5f - hy) - (hy - r);
                const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
                const float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
                const float coverage = Mathf::Clamp01(0.5f - d);
                const Color32 want = coverage > 0 ? Color32::From(fill.WithAlpha(fill.a * coverage)) : Color32{0, 0, 0, 0};
                wrong += !(img.At(x, y) == want);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SpriteRender, BlockFacesShowTheirBakedColours) {
    // Centre of each look: normal is the palette colour, gray the gray material, bright lighter still.
    Block("block_blue", {-2, 0, 0});
    Block("block_blue_gray", {0, 0, 0});
    Block("block_blue_bright", {2, 0, 0});
    Block("block_orange", {0, 2, 0});
    Color32 blue = At({-2, 0, 0}), gray = At({0, 0, 0}), bright = At({2, 0, 0});
    EXPECT_TRUE(Near(blue, Color::Hex(0x3B82F6))) << Str(blue);
    EXPECT_TRUE(Near(gray, Color::Hex(0x5B6478))) << Str(gray);
    EXPECT_TRUE(Near(At({0, 2, 0}), Color::Hex(0xF59E0B)));
    EXPECT_GT(bright.r + bright.g + bright.b, blue.r + blue.g + blue.b + 60) << Str(bright);
    // Empty space shows the camera's background.
    EXPECT_TRUE(Near(At({0, -3, 0}), Color::Hex(0x16213E)));
}

TEST_F(SpriteRender, BlockHasLightTopAndDarkBottomEdge) {
    Block("block_green", {0, 0, 0});
    Color32 top = At({0, 0.42f, 0}), mid = At({0, 0, 0}), bottom = At({0, -0.44f, 0});
    auto sum = [](Color32 c) { return c.r + c.g + c.b; };
    EXPECT_GT(sum(top), sum(mid) + 30) << Str(top) << Str(mid);
    EXPECT_LT(sum(bottom), sum(mid) - 30) << Str(bottom) << Str(mid);
}

TEST_F(SpriteRender, SortingOrderThenDepthThenHierarchyDecideOverlap) {
    struct Case {
        int blueOrder, greenOrder;
        float blueZ, greenZ;
        unsigned expected;
    };
    // Green is created after blue, so it wins the hierarchy tie.
    const Case cases[] = {
        {0, 1, 0, 0, 0x22C55E}, {1, 0, 0, 0, 0x3B82F6},  // order decides
        {0, 0, -1, 0, 0x3B82F6}, {0, 0, 0, -1, 0x22C55E},  // nearer z wins at equal order
        {0, 0, 0, 0, 0x22C55E},                          // hierarchy order last
        {2, 1, 5, -5, 0x3B82F6},                         // order beats z
    };
    for (const Case& c : cases) {
        ResetWorld();
        SetUp();
        Block("block_blue", {0, 0, c.blueZ}, c.blueOrder);
        Block("block_green", {0, 0, c.greenZ}, c.greenOrder);
        Color32 px = At({0, 0, 0});
        EXPECT_TRUE(Near(px, Color::Hex(c.expected))) << "orders " << c.blueOrder << "/" << c.greenOrder << " z "
                                                       << c.blueZ << "/" << c.greenZ << " got " << Str(px);
    }
}

TEST_F(SpriteRender, CamerasLayerByDepthAndCullByLayer) {
    // A second, depth-only camera on top sees only layer 5; the first camera must not draw layer 5.
    camera->SetCullingMask(~(1u << 5));
    auto* ui = GameObject::Create("UI Camera")->AddComponent<Camera>();
    ui->SetDepth(1);
    ui->SetClearFlags(CameraClearFlags::DepthOnly);
    ui->SetCullingMask(1u << 5);
    ui->transform()->SetPosition({10, 0, -10});  // looks elsewhere in the world

    Block("block_blue", {0, 0, 0});
    Block("block_pink", {10 + 1, 0, 0}, 0, 5);  // seen by the ui camera at screen offset +1 unit
    Block("block_purple", {1, 0, 0}, 0, 5);     // same screen spot through the main camera: culled
    Color32 left = At({0, 0, 0}), right = At({1, 0, 0});
    EXPECT_TRUE(Near(left, Color::Hex(0x3B82F6))) << "depth-only camera must not clear " << Str(left);
    EXPECT_TRUE(Near(right, Color::Hex(0xEC4899))) << Str(right);
}

TEST_F(SpriteRender, TransformScaleRotationAndMirrorPlaceTheSprite) {
    auto* s = Block("block_blue", {0, 0, 0});
    s->transform()->SetLocalScale({2, 2, 1});
    EXPECT_TRUE(Near(At({0.85f, 0, 0}), Color::Hex(0x3B82F6), 40));  // inside only when scaled
    s->transform()->SetLocalScale({1, 1, 1});
    s->transform()->SetLocalRotationZ(45);
    // The rotated square reaches past its old edge along the axes and leaves its old corners empty.
    const Color background = Color::Hex(0x16213E);
    EXPECT_FALSE(Near(At({0.52f, 0, 0}), background, 20));
    EXPECT_FALSE(Near(At({0, 0.52f, 0}), background, 20));
    EXPECT_TRUE(Near(At({0.45f, 0.45f, 0}), background));
    // A mirrored (negative y scale) block puts its dark edge on top.
    s->transform()->SetLocalRotationZ(0);
    s->transform()->SetLocalScale({1, -1, 1});
    Color32 top = At({0, 0.44f, 0}), bottom = At({0, -0.42f, 0});
    EXPECT_LT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b);
}

TEST_F(SpriteRender, TexturesSurviveANewBackend) {
    Block("block_blue", {0, 0, 0});
    ASSERT_TRUE(Near(At({0, 0, 0}), Color::Hex(0x3B82F6)));
    // The old backend's texture handles die with it; the sprite must upload again to the new one.
    RenderSystem::Install(MakeOffscreenRenderer(Screen::width(), Screen::height()));
    EXPECT_TRUE(Near(At({0, 0, 0}), Color::Hex(0x3B82F6)));
    Screen::Set(540, 960);  // a smaller device: the offscreen frame follows
    EXPECT_EQ(Screen::height() / 12.8f, camera->pixelsPerUnit());
    EXPECT_TRUE(Near(At({0, 0, 0}), Color::Hex(0x3B82F6)));
}

TEST_F(SpriteRender, ScreenshotWritesAPngOfTheFrame) {
    Block("block_purple", {0, 0, 0});
    auto path = std::filesystem::temp_directory_path() / "bp_render_shot.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(RenderSystem::SaveScreenshot(path.string()));
    SDL_Surface* png = IMG_Load(path.string().c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 720);
    EXPECT_EQ(png->h, 1280);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + 640 * rgba->pitch + 360 * 4;
    EXPECT_TRUE(Near({p[0], p[1], p[2], p[3]}, Color::Hex(0x8B5CF6)));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);

    // A headless run asked for a frame switches to drawing offscreen.
    RenderSystem::Install(MakeNullRenderer());
    std::filesystem::remove(path);
    EXPECT_TRUE(RenderSystem::SaveScreenshot(path.string()));
    EXPECT_TRUE(RenderSystem::renderer().drawsPixels());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(RenderSystem::SaveScreenshot("/nonexistent-dir/x.png"));  // a write failure is reported
}

}  // namespace

namespace {

// Plain copies, tinted copies, fills and geometry drawn through the backend in one frame keep their
// order, honour the clip and show their tint, whatever path each takes inside the backend.
TEST(OffscreenBackend, MixedDrawsKeepOrderClipAndTint) {
    auto r = MakeOffscreenRenderer(720, 1280);
    ASSERT_TRUE(r);
    auto white = Sprites::Get("white");
    auto block = Sprites::Get("block_blue");
    // The same frame three times: first drawn as asked, later from copies the backend baked.
    for (int frame = 0; frame < 3; ++frame) {
        r->Clear(Color::black());
        r->DrawTexture(*block->texture, nullptr, {0, 0, 100, 100});
        r->FillRect({50, 0, 100, 100}, Color::Hex(0xFF0000));  // over the right half of the block
        r->DrawTexture(*white->texture, nullptr, {100, 0, 50, 50}, 0, Color::Hex(0x00FF00));  // tinted, scaled
        r->DrawTexture(*block->texture, nullptr, {200, 0, 100, 100}, 0, Color::white().WithAlpha(0.5f));
        r->DrawTexture(*block->texture, nullptr, {300, 0, 50, 50});  // half size
        r->PushClip({400, 0, 50, 100});
        r->DrawTexture(*block->texture, nullptr, {400, 0, 100, 100});
        r->PopClip();
        Vertex tri[3] = {{600, 0, {0, 0, 255, 255}}, {700, 0, {0, 0, 255, 255}}, {600, 100, {0, 0, 255, 255}}};
        r->DrawGeometry(nullptr, tri, {});
        r->DrawTexture(*block->texture, nullptr, {590, 0, 20, 20});  // a small copy over the triangle's corner

        PixelImage img;
        ASSERT_TRUE(r->ReadPixels(img));
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_TRUE(Near(img.At(25, 50), Color::Hex(0x3B82F6))) << Str(img.At(25, 50));
        EXPECT_TRUE(Near(img.At(75, 50), Color::Hex(0xFF0000))) << "the fill came after the copy";
        EXPECT_TRUE(Near(img.At(125, 25), Color::Hex(0x00FF00))) << Str(img.At(125, 25));
        EXPECT_TRUE(Near(img.At(125, 75), Color::Hex(0xFF0000))) << "the tinted quad covers only its rect";
        Color32 half = img.At(250, 50);
        EXPECT_TRUE(Near(half, Color(0x3B / 510.f, 0x82 / 510.f, 0xF6 / 510.f), 10)) << Str(half);
        EXPECT_TRUE(Near(img.At(325, 25), Color::Hex(0x3B82F6), 12)) << Str(img.At(325, 25));
        EXPECT_TRUE(Near(img.At(360, 25), Color::black())) << "the half-size copy ends at its rect";
        EXPECT_TRUE(Near(img.At(425, 50), Color::Hex(0x3B82F6)));
        EXPECT_TRUE(Near(img.At(475, 50), Color::black())) << "clipped away";
        EXPECT_TRUE(Near(img.At(650, 20), Color::Hex(0x0000FF)));
        EXPECT_TRUE(Near(img.At(600, 10), Color::Hex(0x3B82F6), 30)) << "the copy after the triangle is on top";
        r->Present();
    }
}

// A translucent fill (a popup's dim) blends over what is drawn before it, only inside its rect and the
// clip, and what comes after it lands on top.
TEST(OffscreenBackend, TranslucentFillBlendsInOrderInsideTheClip) {
    auto r = MakeOffscreenRenderer(720, 1280);
    ASSERT_TRUE(r);
    auto block = Sprites::Get("block_blue");
    r->Clear(Color::Hex(0xFFFFFF));
    r->DrawTexture(*block->texture, nullptr, {0, 0, 100, 100});
    r->PushClip({0, 0, 200, 100});
    r->FillRect({50, 0, 300, 300}, Color::black().WithAlpha(0.5f));
    r->PopClip();
    r->DrawTexture(*block->texture, nullptr, {150, 0, 20, 20});
    PixelImage img;
    ASSERT_TRUE(r->ReadPixels(img));
    EXPECT_TRUE(Near(img.At(25, 50), Color::Hex(0x3B82F6))) << "left of the fill";
    EXPECT_TRUE(Near(img.At(75, 50), Color(0x3B / 510.f, 0x82 / 510.f, 0xF6 / 510.f), 3)) << Str(img.At(75, 50));
    EXPECT_TRUE(Near(img.At(125, 50), Color(0.5f, 0.5f, 0.5f), 3)) << Str(img.At(125, 50));
    EXPECT_TRUE(Near(img.At(160, 10), Color::Hex(0x3B82F6))) << "the copy after the fill is on top";
    EXPECT_TRUE(Near(img.At(250, 50), Color::white())) << "clipped away";
    EXPECT_TRUE(Near(img.At(125, 150), Color::white())) << "clipped away";
    EXPECT_EQ(img.At(125, 50).a, 255) << "an opaque frame stays opaque";
}

}  // namespace
