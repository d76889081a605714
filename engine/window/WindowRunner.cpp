#include "engine/window/WindowRunner.h"

#include <SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
void ApplyScreenSleep() {
    if (Application::screenNeverSleeps() == !SDL_IsScreenSaverEnabled()) return;
    if (Application::screenNeverSleeps()) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}
}  // namespace

double WindowRunner::FrameInterval() { return 1.0 / Application::targetFrameRate(); }

void WindowRunner::Run(int frames, bool fixedStep) {
    Input::Install();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double nextDeadline = static_cast<double>(last) / freq;
    constexpr float kFixedStep = 1.f / 60;
    // The first frame pretends one interval passed.
    float delta = fixedStep ? kFixedStep : static_cast<float>(FrameInterval());
    for (int i = 0; (frames < 0 || i < frames) && !Loop::quitRequested(); ++i) {
        Loop::Frame(delta);
        ApplyScreenSleep();
        const double interval = FrameInterval();
        // Vsync paces the present when the backend really has it; some backends report it and do not
        // wait (software), so the frame-rate deadline holds either way (skipping ahead after a long frame).
        nextDeadline += interval;
        double clock = static_cast<double>(SDL_GetPerformanceCounter()) / freq;
        if (nextDeadline < clock - interval) nextDeadline = clock;
        if (double wait = nextDeadline - clock; wait > 0.0005) SDL_Delay(static_cast<Uint32>(wait * 1000));
        Uint64 now = SDL_GetPerformanceCounter();
        delta = fixedStep ? kFixedStep : ClampDelta(static_cast<double>(now - last) / freq);
        last = now;
    }
    // Out of frames, or a quit asked between frames: the quit broadcast runs now unless a frame ran it
    // (RunHeadless with no frames does just that).
    Loop::RunHeadless(0);
}

}  // namespace engine
