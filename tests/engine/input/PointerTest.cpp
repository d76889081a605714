#include <SDL.h>
#include <csignal>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "engine/core/Transform.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/input/Input.h"
#include "engine/input/PointerHandler.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

std::vector<std::string> calls;

class Probe : public Component, public PointerHandler {
    void OnMouseDown() override { calls.push_back(name() + ":down"); }
    void OnMouseDrag() override { calls.push_back(name() + ":drag"); }
    void OnMouseUp() override { calls.push_back(name() + ":up"); }
    void OnMouseUpAsButton() override { calls.push_back(name() + ":button"); }
    void OnApplicationPause(bool p) override { calls.push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { calls.push_back("quit"); }
};

// Camera at the origin, 100 px per unit: world (x, y) is screen (360 + 100x, 640 - 100y).
Vec2 ScreenOf(float x, float y) { return {360 + 100 * x, 640 - 100 * y}; }

class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->transform()->SetPosition({0, 0, -10});
    }
    GameObject* Box(const char* name, Vec3 at, int order = 0, int layer = 0) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->SetLayer(layer);
        go->AddComponent<BoxCollider2D>();
        go->AddComponent<Probe>();
        if (order) go->AddComponent<SpriteRenderer>()->SetSortingOrder(order);
        return go;
    }
    static void Frame() { Loop::Frame(1.f / 60); }
    Camera* camera = nullptr;
};

TEST_F(Pointer, PressDragsEveryHeldFrameAndReleasesWherever) {
    Box("a", {0, 0, 0});
    Input::InjectPointerDown(ScreenOf(0.2f, 0.2f));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_EQ(Input::mousePosition(), ScreenOf(0.2f, 0.2f));
    Frame();  // held, not moved: still a drag
    Input::InjectPointerMove(ScreenOf(3, 3));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButton());
    Input::InjectPointerUp();  // far off the box
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:down", "a:drag", "a:drag", "a:up"}));

    calls.clear();
    Input::InjectPointerDown(ScreenOf(0, 0));
    Input::InjectPointerUp();  // same frame, over the box: a click
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:down", "a:up", "a:button"}));

    calls.clear();
    Input::InjectPointerDown(ScreenOf(0, 0));
    Input::InjectPointerUp(ScreenOf(2, 0));  // released elsewhere: no click
    Frame();
    EXPECT_EQ(Input::mousePosition(), ScreenOf(2, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:down", "a:up"}));
}

TEST_F(Pointer, PressGoesToTheTopMostColliderOnly) {
    struct Case {
        const char* name;
        int orderA, orderB;
        float zA, zB;
        const char* winner;
    };
    // b is created after a, so it is later in hierarchy order.
    const Case cases[] = {
        {"higher sorting order", 2, 1, 0, 0, "a"},
        {"nearer z at equal order", 0, 0, -1, 0, "a"},
        {"later in hierarchy", 0, 0, 0, 0, "b"},
        {"order beats z", 1, 2, -5, 5, "b"},
    };
    for (const Case& c : cases) {
        ResetWorld();
        SetUp();
        Box("a", {0, 0, c.zA}, c.orderA);
        Box("b", {0.3f, 0, c.zB}, c.orderB);
        Input::InjectPointerDown(ScreenOf(0.2f, 0));  // over both
        Input::InjectPointerUp();
        Frame();
        ASSERT_FALSE(calls.empty()) << c.name;
        EXPECT_EQ(calls.front(), std::string(c.winner) + ":down") << c.name;
        EXPECT_EQ(calls.size(), 3u) << c.name << ": only the winner hears the pointer";
    }
}

TEST_F(Pointer, HigherCameraDepthWinsAndCullingMaskHides) {
    auto* top = GameObject::Create("UI Camera")->AddComponent<Camera>();
    top->SetDepth(5);
    top->SetCullingMask(1u << 5);
    camera->SetCullingMask(1u << 0);
    Box("world", {0, 0, 0}, 10);
    Box("ui", {0, 0, 0}, 0, 5);
    Box("hidden", {0, 0, -3}, 20, 7);  // seen by no camera
    Input::InjectPointerDown(ScreenOf(0, 0));
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"ui:down"}));
}

TEST_F(Pointer, ScaledAndRotatedBoxesPickInTheirOwnSpace) {
    GameObject* go = Box("a", {1, 0, 0});
    auto* col = go->GetComponent<BoxCollider2D>();
    col->SetSize({2, 0.5f});
    col->SetOffset({0.5f, 0});
    go->transform()->SetLocalRotationZ(90);  // the long side now runs up from (1, -0.5) to (1, 1.5)
    EXPECT_TRUE(col->OverlapPoint({1, 1.4f}));
    EXPECT_FALSE(col->OverlapPoint({2.4f, 0}));
    go->transform()->SetLocalScale({0, 1, 1});  // collapsed: holds nothing
    EXPECT_FALSE(col->OverlapPoint({1, 0.5f}));
}

TEST_F(Pointer, UiUnderThePointerKeepsThePressFromColliders) {
    Box("a", {0, 0, 0});
    std::vector<Vec2> uiPresses;
    Input::pointerDown.Add([&](Vec2 p) { uiPresses.push_back(p); }, this);
    Input::SetUiHitTest([](Vec2 p) { return p.y > 600; });  // a panel over the lower part
    Input::InjectPointerDown(ScreenOf(0, -0.2f));
    Frame();
    Input::InjectPointerUp();
    Frame();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(uiPresses.size(), 1u);  // the UI still hears it
    Input::InjectPointerDown(ScreenOf(0, 0.45f));
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:down"}));
    Input::pointerDown.Remove(this);
}

TEST_F(Pointer, PositionsOffTheScreenAreDroppedNotClamped) {
    Box("edge", {-3.4f, 0, 0});  // touches the left edge of the screen
    // On the bar left of the screen: a clamp would land on the box.
    Input::InjectPointerDown({-4, 640});
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_FALSE(Input::GetMouseButton());
    Input::InjectPointerDown({100, 1280});  // one past the bottom row
    Frame();
    EXPECT_FALSE(Input::GetMouseButton());
    EXPECT_TRUE(calls.empty());

    // While held, moves out there are dropped too, and the release still counts.
    Input::InjectPointerDown({10, 640});
    Input::InjectPointerMove({30, 640});
    Input::InjectPointerMove({-20, 640});
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vec2(30, 640));
    Input::InjectPointerUp();
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_EQ(calls, (std::vector<std::string>{"edge:down", "edge:up", "edge:button"}));
}

TEST_F(Pointer, DestroyedWhileHeldHearsNothingMore) {
    GameObject* go = Box("a", {0, 0, 0});
    Input::InjectPointerDown(ScreenOf(0, 0));
    Frame();
    Destroy(go);
    Frame();  // destruction lands at the end of this frame; its drag still ran
    Frame();
    Input::InjectPointerUp();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:down"}));
}

TEST_F(Pointer, BackKeyTapIsDownOneFrameAndUpTheNext) {
    Input::InjectBackKey();
    Frame();
    EXPECT_TRUE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Frame();
    EXPECT_FALSE(Input::backKeyDown());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    Input::InjectKeyDown(KeyCode::H);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::H));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

// The SDL side: device events reach the same queue, and window events drive pause and quit.
class SdlEvents : public Pointer {
protected:
    void SetUp() override {
        Pointer::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Input::Install();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        e.button.which = which;
        return e;
    }
    static SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
};

TEST_F(SdlEvents, MouseAndKeysFromTheDevice) {
    Box("a", {0, 0, 0});
    Push(Mouse(SDL_MOUSEBUTTONDOWN, -30, 640));  // on the bar: dropped
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 360, 640, SDL_TOUCH_MOUSEID));  // a finger, as the mouse
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_AC_BACK;
    Push(key);
    Frame();
    EXPECT_TRUE(Input::backKeyDown());
    EXPECT_EQ(Input::mousePosition(), Vec2(360, 640));
    Push(Mouse(SDL_MOUSEBUTTONUP, 900, 640));  // released on the bar: a release, but not a click
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a:down", "a:up"}));
}

TEST_F(SdlEvents, MinimiseAndBackgroundPauseTheReturnResumesCloseQuits) {
    Box("a", {5, 5, 0});
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));
    Frame();
    EXPECT_TRUE(Loop::paused());
    Push(Window(SDL_WINDOWEVENT_HIDDEN));  // still paused: one broadcast per change
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    Frame();
    SDL_Event bg{};
    bg.type = SDL_APP_DIDENTERBACKGROUND;
    Push(bg);
    Frame();
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    Push(bg);
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
    EXPECT_FALSE(Loop::quitRequested());
    Push(Window(SDL_WINDOWEVENT_CLOSE));
    Frame();
    EXPECT_TRUE(Loop::quitRequested());
}

TEST_F(SdlEvents, AResizedWindowResizesTheScreen) {
    Box("a", {0, 0, 0});
    SDL_Event e = Window(SDL_WINDOWEVENT_SIZE_CHANGED);
    e.window.data1 = 1280, e.window.data2 = 720;
    Push(e);
    e.window.data1 = 0;  // a collapsed window keeps the last size
    Push(e);
    Frame();
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
}

}  // namespace

namespace {

TEST_F(Pointer, TerminateSignalEndsTheRunThroughTheQuitBroadcast) {
    Box("a", {0, 0, 0});
    Input::InstallSignalHandlers();
    std::raise(SIGTERM);
    EXPECT_FALSE(Loop::quitRequested());  // taken at the next input phase, never inside the handler
    Frame();
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    EXPECT_TRUE(Loop::quitRequested());
    EXPECT_EQ(calls, (std::vector<std::string>{"quit"}));
}

}  // namespace
