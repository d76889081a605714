/*
 * Checks what the UI draws by installing a renderer that records each call with its rectangle,
 * tint, vertices and clip. A test places images on the fixture's canvas, renders a frame and
 * compares the list. The screen is 720 x 1280 with y pointing down, while canvas positions count
 * from the centre, so a 200 x 100 image at the origin lands at x 260, y 590. RenderSystem owns the
 * recorder from SetUp until Shutdown; the fixture only points to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "tests/engine/ui/UiFixture.h"

using namespace ui_test;

namespace {

// Keeps the draw calls of a frame instead of pixels.
class RecordingRenderer : public Renderer {
public:
    // Which members are filled depends on the kind: Geometry leaves the rectangles and the tint at
    // their defaults, the other two leave vertices and indices empty.
    struct Call {
        enum Kind { Fill, Texture, Geometry } kind;
        Rect dst;
        IntRect src;
        Color tint;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        IntRect clip;
    };
    std::vector<Call> calls;

    const char* name() const override { return "recording"; }
    bool drawsPixels() const override { return true; }
    void SetLogicalSize(int w, int h) override { w_ = w, h_ = h; }
    int logicalWidth() const override { return w_; }
    int logicalHeight() const override { return h_; }
    // Starts the list again, so it holds what was drawn since the last clear. The test that draws
    // through two cameras gives both the clear flags Nothing, which keeps the calls of one from
    // being lost to the other.
    void Clear(Color) override { calls.clear(); }
    void FillRect(const Rect& r, Color c) override { calls.push_back({Call::Fill, r, {}, c, {}, {}, clip_}); }
    void DrawTexture(const engine::Texture&, const IntRect* src, const Rect& dst, float, Color tint,
                     std::uint8_t) override {
        // An empty src stands for a call that named no part of the texture.
        calls.push_back({Call::Texture, dst, src ? *src : IntRect{}, tint, {}, {}, clip_});
    }
    void DrawGeometry(const engine::Texture*, std::span<const Vertex> v, std::span<const int> i) override {
        // The spans are only views of the caller's arrays, so their contents are copied to outlast
        // the call.
        calls.push_back({Call::Geometry, {}, {}, {}, {v.begin(), v.end()}, {i.begin(), i.end()}, clip_});
    }
    void Present() override {}
    bool ReadPixels(PixelImage&) override { return false; }

protected:
    // Remembered and stamped on the calls that follow. An empty rectangle means that no clip is
    // set.
    void ApplyClip(const IntRect* c) override { clip_ = c ? *c : IntRect{}; }

private:
    int w_ = 720, h_ = 1280;
    IntRect clip_;
};

class ImageDraw : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto r = std::make_unique<RecordingRenderer>();
        // Taken before the move below empties r. The pointer is good until RenderSystem::Shutdown.
        rec = r.get();
        RenderSystem::Install(std::move(r));
        // Opaque white, four bytes a pixel. At 200 x 100 it matches the size most images get here,
        // so source and screen rectangles can be compared one to one.
        PixelImage px{200, 100, std::vector<std::uint8_t>(200 * 100 * 4, 255)};
        sprite = Sprite::FromTexture("white", engine::Texture::Create(std::move(px)));
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the renderer goes before the scene of the base
        // fixture.
        RenderSystem::Shutdown();
        UiTest::TearDown();
    }
    Image* MakeImage(Vec2 pos, Vec2 size) {
        auto* img = Box("img", pos, size)->gameObject()->GetComponent<Image>();
        img->SetSprite(sprite);
        return img;
    }
    // Returns the recorder's own list, which a later frame can change; tests that need it longer
    // take a copy with auto.
    const std::vector<RecordingRenderer::Call>& Frame() {
        RenderSystem::RenderFrame();
        return rec->calls;
    }

    RecordingRenderer* rec = nullptr;
    SpritePtr sprite;
};

// Shoelace area of a triangle list.
float Area(const RecordingRenderer::Call& c) {
    float a = 0;
    // Written as i + 2 < size because size - 2 would wrap around on an empty list.
    for (std::size_t i = 0; i + 2 < c.indices.size(); i += 3) {
        const Vertex &p = c.vertices[c.indices[i]], &q = c.vertices[c.indices[i + 1]], &r = c.vertices[c.indices[i + 2]];
        // Taken as positive for each triangle, so winding does not matter, and overlapping
        // triangles would show up as too large a sum.
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}

TEST_F(ImageDraw, HorizontalFillCutsTheQuadAndTheTextureAlike) {
    Image* img = MakeImage({0, 0}, {200, 100});
    img->type = Image::Type::Filled;
    img->SetFillAmount(0.25f);
    auto calls = Frame();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, RecordingRenderer::Call::Texture);
    // A quarter of 200 is 50 pixels, starting at the left edge, 360 - 100 = 260. The texture is
    // cut at the same 50, so the picture is cropped and not squeezed.
    EXPECT_EQ(calls[0].dst, (Rect{260, 590, 50, 100}));
    EXPECT_EQ(calls[0].src, (IntRect{0, 0, 50, 100}));
    EXPECT_EQ(calls[0].tint, Color::white());  // no modulation

    img->fillOrigin = 1;  // from the right
    calls = Frame();
    // Now the strip ends at the right edge, 460, and begins at 410; in the texture that is 200 -
    // 50 = 150.
    EXPECT_EQ(calls[0].dst, (Rect{410, 590, 50, 100}));
    EXPECT_EQ(calls[0].src, (IntRect{150, 0, 50, 100}));

    img->SetFillAmount(0);
    // An empty fill makes no call at all, not one with zero width.
    EXPECT_TRUE(Frame().empty());
}

TEST_F(ImageDraw, RadialFillCoversItsShareOfTheRect) {
    Image* img = MakeImage({0, 0}, {200, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 2;  // top
    // Angles run on the square, so at every eighth the area share is exact.
    for (float f : {0.125f, 0.25f, 0.625f, 0.875f}) {
        img->SetFillAmount(f);
        auto calls = Frame();
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].kind, RecordingRenderer::Call::Geometry);
        // For 0.25 that is 5000 of 20000 square pixels. The loop below also keeps the vertices
        // within the rectangle's sides, since the right area alone could lie in the wrong place.
        EXPECT_NEAR(Area(calls[0]), 200 * 100 * f, 1) << f;
        for (const Vertex& v : calls[0].vertices) {
            EXPECT_GE(v.x, 260 - 1e-3);
            EXPECT_LE(v.x, 460 + 1e-3);
        }
    }
    // Clockwise from the top: a quarter is the top-right quarter of the rect.
    img->SetFillAmount(0.25f);
    float minX = 1e9f;
    for (const Vertex& v : Frame()[0].vertices) minX = std::min(minX, v.x);
    // 360 is the centre of the rectangle. A fill running the other way would reach left of it.
    EXPECT_NEAR(minX, 360, 1e-3);
}

TEST_F(ImageDraw, RotatedImagesDrawAsGeometryAndGroupsFadeThem) {
    Image* img = MakeImage({0, 0}, {200, 100});
    img->transform()->SetLocalRotationZ(90);
    auto calls = Frame();
    // A turned image no longer fits a plain upright rectangle, so it arrives as vertices.
    ASSERT_EQ(calls[0].kind, RecordingRenderer::Call::Geometry);
    float minX = 1e9f, maxX = -1e9f;
    for (const Vertex& v : calls[0].vertices) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    EXPECT_NEAR(maxX - minX, 100, 1e-3);  // standing up: 100 wide on screen

    img->transform()->SetLocalRotationZ(0);
    auto* group = canvasObj->AddComponent<CanvasGroup>();
    group->SetColor({1, 1, 1, 0.5f});
    img->SetColor({1, 0, 0, 0.5f});
    calls = Frame();
    // The alphas of group and image multiply: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(calls[0].tint.a, 0.25f);
    EXPECT_FLOAT_EQ(calls[0].tint.g, 0);
    // The group's alpha is separate from the colour set above; at 0 the image is skipped instead
    // of being drawn invisibly.
    group->alpha = 0;
    EXPECT_TRUE(Frame().empty());
}

TEST_F(ImageDraw, MasksClipTheirSubtreeAndCanvasesDrawByOrder) {
    RectTransform* mask = Box("mask", {0, 0}, {100, 100});
    mask->gameObject()->AddComponent<RectMask>();
    Box("inside", {0, 0}, {300, 300}, mask);
    Box("after", {0, 0}, {10, 10});
    auto* top = GameObject::CreateWith<RectTransform>("top");
    top->AddComponent<Canvas>()->SetSortingOrder(1);
    auto* topImg = Box("topImg", {0, 0}, {20, 20}, top->transform())->gameObject()->GetComponent<Image>();
    topImg->SetColor(Color::Hex(0x00FF00));
    canvas->SetSortingOrder(2);  // now above "top"

    auto calls = Frame();
    // In order: topImg from the lower canvas, then mask, inside and after from the other one.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].tint, Color::Hex(0x00FF00));  // the lower canvas first
    // The 300 x 300 child is clipped to the mask's 100 x 100 around the centre: 360 - 50 = 310 and
    // 640 - 50 = 590.
    EXPECT_EQ(calls[2].clip, (IntRect{310, 590, 100, 100}));
    EXPECT_EQ(calls[3].clip, IntRect{});  // the clip ends with the mask's subtree
    EXPECT_EQ(calls[3].dst, (Rect{355, 635, 10, 10}));
}

}  // namespace

namespace {

TEST_F(ImageDraw, CameraCanvasLiesInTheCameraViewAndDrawsInItsPass) {
    auto* camObj = GameObject::Create("Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetClearFlags(CameraClearFlags::Nothing);
    camObj->transform()->SetPosition({1, 2, -10});
    auto* later = GameObject::Create("Later")->AddComponent<Camera>();
    later->SetDepth(1);
    later->SetClearFlags(CameraClearFlags::Nothing);
    auto* world = GameObject::Create("sprite");
    world->transform()->SetPosition({2, 3, 0});
    world->AddComponent<SpriteRenderer>()->SetSprite(sprite);
    later->SetCullingMask(1u << 0);
    cam->SetCullingMask(0);  // the sprite is drawn by the later camera only

    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    // Canvas units are screen pixels at the reference size; the root spans the camera's view.
    EXPECT_NEAR(root->lossyScale().x, 0.01f, 1e-6);
    Image* img = MakeImage({0, 0}, {10, 10});
    img->SetColor(Color::Hex(0xFF0000));
    // Put on a world point, a UI element lands where the camera shows that point.
    img->transform()->SetPosition({2, 3, 0});
    Vec2 s = img->rectTransform()->WorldToScreenPoint(img->transform()->position());
    // The point is one unit right of and one above the camera, so at 100 pixels a unit it shows at
    // x 460, y 540.
    Vec3 want = cam->WorldToScreenPoint({2, 3, 0});
    EXPECT_NEAR(s.x, want.x, 1e-3);
    EXPECT_NEAR(s.y, want.y, 1e-3);
    Vec2 local;
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*img->rectTransform(), {want.x + 3, want.y}, local));
    // Three pixels to the right are three local units, as canvas units and pixels are the same
    // size here.
    EXPECT_NEAR(local.x, 3, 1e-3);

    auto calls = Frame();
    ASSERT_EQ(calls.size(), 2u);
    // The culling mask of 0 on this camera hides the sprite from it, but not its canvas.
    EXPECT_EQ(calls[0].tint, Color::Hex(0xFF0000));  // the canvas, in the first camera's pass
    // The 10 x 10 image is centred on the point, hence 5 off on both axes.
    EXPECT_EQ(calls[0].dst, (Rect{want.x - 5, want.y - 5, 10, 10}));
    EXPECT_EQ(calls[1].kind, RecordingRenderer::Call::Texture);  // then the later camera's sprite
}

TEST_F(ImageDraw, ACameraCanvasSpansItsCamerasPartOfTheScreenScaledToIt) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -10});
    cam->SetRect({0, 0.25f, 1, 0.5f});  // 720 x 640 px from y 320
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    auto* scaler = canvasObj->AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution({720, 1280});
    // Expand takes the smaller of the two ratios, 720 / 720 = 1 and 640 / 1280 = 0.5. Dividing the
    // camera's 720 x 640 pixels by 0.5 gives the root's size.
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    // The whole reference height fits the half screen: 0.5 px a unit, the root 1440 x 1280 units.
    EXPECT_EQ(root->sizeDelta(), (Vec2{1440, 1280}));
    Vec3 corners[4];
    root->GetWorldCorners(corners);
    // Corner 0 is the bottom left and corner 2 the top right. Screen y grows downwards, so the
    // bottom has the larger value: 320 + 640 = 960.
    Vec2 low = canvas->WorldToScreen(corners[0]), high = canvas->WorldToScreen(corners[2]);
    EXPECT_NEAR(low.x, 0, 1e-3);
    EXPECT_NEAR(low.y, 960, 1e-3);
    EXPECT_NEAR(high.x, 720, 1e-3);
    EXPECT_NEAR(high.y, 320, 1e-3);
}

}  // namespace
