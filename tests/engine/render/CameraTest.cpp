#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Reset.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

Camera* MakeCamera(const char* name, Vec3 at, float size = 6.4f) {
    auto* cam = GameObject::Create(name)->AddComponent<Camera>();
    cam->transform()->SetPosition(at);
    cam->SetOrthographicSize(size);
    return cam;
}

TEST(Camera, ConvertsBetweenScreenPixelsAndWorldUnits) {
    struct Case {
        int screenW, screenH;
        Vec3 camera;
        float size;
        Vec2 screen;
        Vec2 world;
        Rect view{0, 0, 1, 1};
    };
    const Case cases[] = {
        {720, 1280, {0, 0, -10}, 6.4f, {360, 640}, {0, 0}},      // centre
        {720, 1280, {0, 0, -10}, 6.4f, {0, 0}, {-3.6f, 6.4f}},   // top-left corner: y is up in the world
        {720, 1280, {0, 0, -10}, 6.4f, {720, 1280}, {3.6f, -6.4f}},
        {720, 1280, {2, 1, -10}, 6.4f, {460, 540}, {3, 2}},      // a moved camera, 100 px per unit
        {1080, 2400, {0, 0, -10}, 8.f, {690, 1050}, {1, 1}},     // a tall phone: 150 px per unit
        // The lower half of the screen: 50 px per unit about its centre (360, 960).
        {720, 1280, {0, 0, -10}, 6.4f, {410, 860}, {1, 2}, {0, 0.5f, 1, 0.5f}},
        // Clear of a 90 px notch and a 150 px strip at the bottom: 1040 px tall about y 610.
        {720, 1280, {0, 0, -10}, 5.2f, {360, 90}, {0, 5.2f}, {0, 90.f / 1280, 1, 1040.f / 1280}},
    };
    for (const Case& c : cases) {
        Screen::Set(c.screenW, c.screenH);
        Camera* cam = MakeCamera("cam", c.camera, c.size);
        cam->SetRect(c.view);
        Vec3 w = cam->ScreenToWorldPoint({c.screen.x, c.screen.y, 10});
        EXPECT_NEAR(w.x, c.world.x, 1e-4) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(w.y, c.world.y, 1e-4) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(w.z, 0, 1e-5);  // 10 in front of a camera at z -10
        Vec3 back = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3);
        EXPECT_NEAR(back.z, 10, 1e-5);
        ResetWorld();  // the next case's camera is the only one
    }
}

TEST(Camera, MainIsTheFlaggedOneElseTheLowestEnabledDepth) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera("a", {});
    Camera* b = MakeCamera("b", {});
    a->SetDepth(3);
    b->SetDepth(-1);
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    b->SetEnabled(true);
    a->SetMain(true);
    EXPECT_EQ(Camera::main(), a);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), b);
}

}  // namespace
