#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "framework/adaptation/AdaptationCamera2D.h"
#include "framework/adaptation/AdaptationCanvas.h"
#include "framework/adaptation/AdaptationManager.h"
#include "framework/adaptation/PageView.h"
#include "framework/adaptation/SafeArea.h"
#include "framework/adaptation/SpriteAdapter.h"

using namespace TamoFramework;
using namespace engine;
using engine::ui::CanvasScaler;
using engine::ui::RectTransform;

namespace {

void Frame(float dt = 1.f / 60) { Loop::Frame(dt); }

class Adaptation : public ::testing::Test {
protected:
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }

    // A canvas with a scaler and an adapter, and a camera with its adapter, as the scenes build them.
    void Build() {
        auto* c = GameObject::CreateWith<RectTransform>("Canvas");
        c->AddComponent<ui::Canvas>();
        scaler = c->AddComponent<CanvasScaler>();
        c->AddComponent<AdaptationCanvas>();
        auto* camObj = GameObject::Create("Main Camera");
        camera = camObj->AddComponent<Camera>();
        camObj->AddComponent<AdaptationCamera2D>();
    }

    CanvasScaler* scaler = nullptr;
    Camera* camera = nullptr;
};

struct DeviceCase {
    int w, h;
    float match;
    float cameraSize;
    bool wide;
};

TEST_F(Adaptation, CanvasMatchAndCameraSizeFollowTheDevice) {
    const DeviceCase cases[] = {
        {720, 1280, 0, 6.4f, false},
        {1080, 2400, 0, 8.0f, false},  // taller phone: whole width kept
        {1536, 2048, 1, 6.4f, false},  // tablet: whole height kept
        // Landscape: the canvas match stays as the tablet left it. A wide screen keeps the 12.8 height;
        // a squarer one grows the view by its height-to-width ratio over the reference ratio.
        {2400, 1000, 1, 6.4f, true},
        {2048, 1536, 1, 12.8f * (1536.f / 2048.f) / (720.f / 1280.f) * 0.5f, true},
    };
    Build();
    AdaptationManager* m = AdaptationManager::Instance();
    for (const auto& c : cases) {
        Screen::Set(c.w, c.h);
        Frame();
        EXPECT_EQ(m->wideMode, c.wide) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), c.match) << c.w << "x" << c.h;
        EXPECT_NEAR(camera->orthographicSize(), c.cameraSize, 1e-4) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(m->actualRatio, float(c.w) / float(c.h));
    }
    EXPECT_EQ(scaler->referenceResolution(), (Vec2{720, 1280}));
    EXPECT_EQ(scaler->uiScaleMode(), CanvasScaler::ScaleMode::ScaleWithScreenSize);
}

TEST_F(Adaptation, ManagerNotifiesOnceOnTheFirstFrameAndOnEachChange) {
    AdaptationManager* m = AdaptationManager::Instance();
    int calls = 0;
    m->onScreenResize.Add([&] { ++calls; });
    EXPECT_FLOAT_EQ(m->defaultRatio, 0.5625f);
    Frame();
    EXPECT_EQ(calls, 1);  // (0, 0) never equals a real screen
    Frame();
    EXPECT_EQ(calls, 1);
    Screen::Set(1080, 2400);
    Frame();
    Frame();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(m->screenSize, (Vec2{1080, 2400}));

    // Other modes refresh only at their moment.
    m->resizeType = ResizeType::OnEnable;
    Screen::Set(720, 1280);
    Frame();
    EXPECT_EQ(calls, 2);
    m->gameObject()->SetActive(false);
    m->gameObject()->SetActive(true);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(m->actualRatio, 0.5625f);
}

TEST_F(Adaptation, DestroyedAdaptersLeaveTheManager) {
    Build();
    AdaptationManager* m = AdaptationManager::Instance();
    EXPECT_EQ(m->onScreenResize.Count(), 2u);
    Destroy(camera->gameObject());
    Frame();
    EXPECT_EQ(m->onScreenResize.Count(), 1u);
    Screen::Set(1080, 2400);
    Frame();  // must not reach the destroyed camera adapter
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 0);
}

TEST_F(Adaptation, SafeAreaAnchorsToTheDeviceSafeArea) {
    // A 1080 x 2400 phone with a 100 px notch bar at the top and 60 px at the bottom.
    Screen::Set(1080, 2400, 400, Rect{0, 100, 1080, 2240});
    auto* c = GameObject::CreateWith<RectTransform>("Canvas");
    c->AddComponent<ui::Canvas>();
    auto* panel = GameObject::CreateWith<RectTransform>("Panel", c->transform());
    panel->AddComponent<SafeArea>();
    auto* rt = static_cast<RectTransform*>(panel->transform());
    EXPECT_FLOAT_EQ(rt->anchorMin().x, 0);
    EXPECT_FLOAT_EQ(rt->anchorMin().y, 60.f / 2400);
    EXPECT_FLOAT_EQ(rt->anchorMax().x, 1);
    EXPECT_FLOAT_EQ(rt->anchorMax().y, 2300.f / 2400);

    // Simulated insets of 88 and 68 reference pixels, then the window resized to 450 x 800 (scale 0.625):
    // the panel follows without waking again.
    Screen::SimulateInsets(88, 68);
    Screen::Set(450, 800);
    EXPECT_FLOAT_EQ(Screen::safeArea().y, 55);
    EXPECT_FLOAT_EQ(rt->anchorMin().y, 42.5f / 800);
    EXPECT_FLOAT_EQ(rt->anchorMax().y, 745.f / 800);
    // Landscape 1280 x 720 fits the reference by its height (scale 0.5625).
    Screen::Set(1280, 720);
    EXPECT_FLOAT_EQ(Screen::safeArea().y, 49.5f);
    EXPECT_FLOAT_EQ(Screen::safeArea().height, 720 - 49.5f - 38.25f);
}

TEST_F(Adaptation, SpriteAdapterFitsEachModelAndRepeatedPassesKeepTheFit) {
    // The view at the reference size is 7.2 x 12.8; the background is 1000 x 1000 px at 100 px a unit.
    PixelImage px{1000, 1000, std::vector<std::uint8_t>(1000 * 1000 * 4, 255)};
    SpritePtr square = Sprite::FromTexture("bg", engine::Texture::Create(std::move(px)));
    struct FitCase {
        EFillModel model;
        float wantScale;
    };
    const FitCase cases[] = {
        {EFillModel::ShowAll, 0.72f},    // view narrower than the sprite: width decides
        {EFillModel::Full, 1.28f},       // cover the view: height decides
        {EFillModel::WithHeight, 1.28f},
        {EFillModel::WithWidth, 0.72f},
    };
    auto* camObj = GameObject::Create("Camera");
    camObj->AddComponent<Camera>();
    std::vector<SpriteInfo> members;
    std::vector<SpriteRenderer*> renderers;
    for (const auto& c : cases) {
        auto* go = GameObject::Create("bg");
        go->transform()->SetLocalScale({2, 2, 1});  // a scale that is already there gets replaced
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite(square);
        renderers.push_back(r);
        members.push_back({r, c.model});
    }
    camObj->SetActive(false);
    auto* adapter = camObj->AddComponent<SpriteAdapter>();
    adapter->Members = members;
    camObj->SetActive(true);  // wakes now, with its members
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < std::size(cases); ++i)
            EXPECT_NEAR(renderers[i]->transform()->localScale().x, cases[i].wantScale, 1e-4) << i << " pass " << pass;
        Frame();
    }
    EXPECT_FLOAT_EQ(adapter->ScreenRatio, 0.5625f);
}

// Five 600-wide pages, 80 apart, in a 720-wide horizontal scroll view.
class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        auto* c = GameObject::CreateWith<RectTransform>("Canvas");
        c->AddComponent<ui::Canvas>();
        auto* viewObj = GameObject::CreateWith<RectTransform>("View", c->transform());
        view = static_cast<RectTransform*>(viewObj->transform());
        view->SetSizeDelta({720, 800});
        scroll = viewObj->AddComponent<ui::ScrollView>();
        scroll->vertical = false;
        content = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("Content", view)->transform());
        content->SetAnchors({0, 0}, {0, 1});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({5 * 680.f + 40, 0});
        scroll->SetContent(content);
        pager = viewObj->AddComponent<PageView>();
        for (int i = 0; i < 5; ++i) {
            auto* p = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("Page", content)->transform());
            p->SetAnchors({0, 0.5f}, {0, 0.5f});
            p->SetSizeDelta({600, 700});
            p->SetAnchoredPosition({360 + i * 680.f, 0});
            pager->AddPage(p);
        }
    }
    void TearDown() override { Screen::Reset(); }

    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ui::ScrollView* scroll = nullptr;
    PageView* pager = nullptr;
};

TEST_F(Pages, SlowReleaseSettlesOnTheNearestPageAndAFlickCarriesOn) {
    ASSERT_EQ(pager->view.get(), scroll);
    content->SetAnchoredPosition({-0.6f * content->size().x, 0});
    pager->BeginDrag({400, 600});
    for (int i = 0; i < 60; ++i) Frame();  // a second later, 10 px further: slow
    pager->EndDrag({410, 600});
    EXPECT_EQ(pager->currentPageIndex, 2);
    EXPECT_FLOAT_EQ(pager->targetHorizontal, 0.5f);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3);
    // Page 2 is now centred and stands in front; its neighbours sink back by one depth step.
    RectTransform* centre = pager->pages[2].get();
    RectTransform* next = pager->pages[3].get();
    EXPECT_NEAR(centre->anchoredPosition3D().z, 0, 5);
    EXPECT_NEAR(next->anchoredPosition3D().z, 220, 5);

    // The same spot with a quick leftward flick (-200 px in 0.1 s) moves on a page.
    content->SetAnchoredPosition({-0.6f * content->size().x, 0});
    pager->BeginDrag({600, 600});
    for (int i = 0; i < 6; ++i) Frame();
    pager->EndDrag({400, 600});
    EXPECT_EQ(pager->currentPageIndex, 3);
}

TEST_F(Pages, FewerThanTwoPagesStayOnTheFirst) {
    pager->pages.resize(1);
    pager->BeginDrag({400, 600});
    Frame();
    pager->EndDrag({100, 600});
    EXPECT_EQ(pager->currentPageIndex, 0);
    EXPECT_EQ(pager->targetHorizontal, 0);
}

}  // namespace
