// Device events from SDL into the input queue, and the window's life into the loop: close and the
// system's terminate ask to quit; minimise, hide and background pause; the return resumes; a resize
// resizes the screen.
#include <SDL.h>

#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        default: return KeyCode::None;
    }
}

// What a replay plays instead of the device: pointer, keys, and the pauses of going to the background.
bool IsPlayersInput(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND: return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED: return true;
                default: return false;
            }
        default: return false;
    }
}
}  // namespace

void PumpSdlEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!Input::deviceInput() && IsPlayersInput(e)) continue;
        switch (e.type) {
            // Touch arrives twice (finger events and synthesised mouse events): the mouse ones are taken.
            // Their coordinates are already logical, unclamped: the input phase drops those on a bar.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    Input::Enqueue(Input::EventType::PointerDown,
                                   {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    Input::Enqueue(Input::EventType::PointerUp,
                                   {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                Input::Enqueue(Input::EventType::PointerMove,
                               {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat) Input::Enqueue(Input::EventType::KeyDown, {}, MapKey(e.key.keysym.sym));
                break;
            case SDL_KEYUP: Input::Enqueue(Input::EventType::KeyUp, {}, MapKey(e.key.keysym.sym)); break;
            case SDL_QUIT:
            case SDL_APP_TERMINATING: Loop::Quit(); break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: Loop::Pause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: Loop::Pause(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: Loop::Quit(); break;
                    // The screen is the window: the game re-lays itself for the new size.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (e.window.data1 > 0 && e.window.data2 > 0) Screen::Set(e.window.data1, e.window.data2, Screen::dpi());
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: Loop::Pause(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED: Loop::Pause(false); break;
                    default: break;
                }
                break;
            default: break;
        }
    }
}

}  // namespace engine
