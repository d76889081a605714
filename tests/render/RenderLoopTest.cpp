#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/WindowRunner.h"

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

}  // namespace
