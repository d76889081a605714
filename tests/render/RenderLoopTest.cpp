#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/window/WindowRunner.h"

using namespace engine;

namespace {

TEST(RenderLoop, PassesDrawByKeyThenRegistrationAndChangesWaitForTheirTurn) {
    RenderSystem::Install(MakeOffscreenRenderer(Screen::width(), Screen::height()));
    std::vector<std::string> drawn;
    RenderPassId late = 0, doomed = 0;
    std::vector<RenderPassId> ids;
    ids.push_back(RenderSystem::AddPass(RenderSystem::kOverlayKey, [&](Renderer&) { drawn.push_back("overlay"); }));
    ids.push_back(RenderSystem::AddPass(5, [&](Renderer&) { drawn.push_back("five"); }));
    ids.push_back(RenderSystem::AddPass(1, [&](Renderer&) {
        drawn.push_back("one-a");
        RenderSystem::RemovePass(doomed);  // stops at once
        if (!late) late = RenderSystem::AddPass(0, [&](Renderer&) { drawn.push_back("late"); });  // next frame
    }));
    ids.push_back(RenderSystem::AddPass(1, [&](Renderer& r) {
        drawn.push_back("one-b");
        r.PushClip({0, 0, 10, 10});  // left open: the system pops it
    }));
    doomed = RenderSystem::AddPass(3, [&](Renderer&) { drawn.push_back("doomed"); });
    RenderSystem::RenderFrame();
    EXPECT_EQ(drawn, (std::vector<std::string>{"one-a", "one-b", "five", "overlay"}));
    EXPECT_FALSE(RenderSystem::renderer().hasClip());
    drawn.clear();
    RenderSystem::SetPassKey(late, 10);
    RenderSystem::RenderFrame();
    EXPECT_EQ(drawn, (std::vector<std::string>{"one-a", "one-b", "five", "late", "overlay"}));
    for (RenderPassId id : ids) RenderSystem::RemovePass(id);
    RenderSystem::RemovePass(late);
    RenderSystem::Shutdown();
}

// The window backend on SDL's dummy driver: no vsync there, so frames are held to 60 a second.
TEST(RenderLoop, WindowRunnerCapsFramesAndEndsWithTheQuitBroadcast) {
    WindowOptions o;
    o.visible = false;
    auto window = MakeWindowRenderer(o);
    ASSERT_TRUE(window) << "SDL_VIDEODRIVER=dummy must give a window";
    RenderSystem::Install(std::move(window));
    int before = RenderSystem::framesRendered();
    Uint64 start = SDL_GetTicks64();
    WindowRunner::Run(12);
    Uint64 took = SDL_GetTicks64() - start;
    EXPECT_EQ(Time::frameCount(), 12);
    EXPECT_EQ(RenderSystem::framesRendered() - before, 12);
    EXPECT_GE(took, 150u) << "12 frames at 60 a second take about 200 ms";
    EXPECT_GT(Time::unscaledTime(), 0.15f);
    EXPECT_TRUE(Loop::quitRequested());
    EXPECT_EQ(WindowRunner::ClampDelta(5.0), WindowRunner::kMaxDelta);  // a stall counts as a third of a second
    RenderSystem::Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The application's frame rate and screen sleep reach the window loop.
TEST(RenderLoop, WindowRunnerPacesToTheApplicationFrameRateAndKeepsTheScreenAwake) {
    WindowOptions o;
    o.visible = false;
    RenderSystem::Install(MakeWindowRenderer(o));
    Application::SetTargetFrameRate(20);
    Application::SetScreenNeverSleeps(true);
    SDL_EnableScreenSaver();
    Uint64 start = SDL_GetTicks64();
    WindowRunner::Run(6);
    Uint64 took = SDL_GetTicks64() - start;
    EXPECT_GE(took, 240u) << "6 frames at 20 a second take about 300 ms";
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    Application::SetScreenNeverSleeps(false);
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), Application::kDefaultFrameRate);
    RenderSystem::Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

namespace {

// The screen is the window: a new window gives the screen its size. A simulated device screen of another
// shape (720 x 1280 in a window wider than 9:16) is letterboxed: bars left and right. SDL rescales clicks
// into logical pixels but does not clamp them, so a click on a bar arrives off the screen and must be dropped.
TEST(RenderLoop, WindowClicksArriveInLogicalPixelsAndBarsAreDropped) {
    WindowOptions o;
    o.width = 600, o.height = 800, o.visible = false;
    auto window = MakeWindowRenderer(o);
    ASSERT_TRUE(window);
    EXPECT_EQ(Screen::width(), 600);
    EXPECT_EQ(Screen::height(), 800);
    Screen::Set(720, 1280);
    RenderSystem::Install(std::move(window));
    Input::Install();
    Uint32 id = 0;  // the one window there is
    for (Uint32 i = 1; i < 64 && !id; ++i)
        if (SDL_GetWindowFromID(i)) id = i;
    ASSERT_NE(id, 0u);
    auto click = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        SDL_PushEvent(&e);
    };
    // Scale 800 / 1280 = 0.625: the game spans window x 75..525.
    click(SDL_MOUSEBUTTONDOWN, 30, 400);  // on the left bar
    Loop::Frame(1.f / 60);
    EXPECT_FALSE(Input::GetMouseButton());
    click(SDL_MOUSEBUTTONDOWN, 300, 400);  // the centre
    Loop::Frame(1.f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_NEAR(Input::mousePosition().x, 360, 2);
    EXPECT_NEAR(Input::mousePosition().y, 640, 2);
    click(SDL_MOUSEBUTTONUP, 570, 400);  // released on the right bar: still a release
    Loop::Frame(1.f / 60);
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_NEAR(Input::mousePosition().x, 360, 2);
    RenderSystem::Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
