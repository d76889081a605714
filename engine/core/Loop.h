#pragma once
// One frame, in this order:
//   Time -> begin phase -> MainThread queue -> input phase -> Start -> Update -> routines -> tweens -> LateUpdate
//   -> destruction of marked objects -> pending scene load -> render phase
#include <functional>

#include "engine/core/Event.h"

namespace engine {

// Begin runs before anything else of the frame sees it (replays feed the frame's inputs there).
enum class LoopPhase { Begin, Input, Render };

class Loop {
public:
    static void Frame(float unscaledDelta);
    // Engine modules (input, rendering) hook their work into the frame here.
    static void AddPhase(LoopPhase phase, std::function<void()> work);
    // `begin` runs before and `end` after every pause/resume and quit broadcast (the save store groups
    // the writes of one broadcast into one transaction). Brackets stay across Reset, like phases.
    static void AddBroadcastBracket(std::function<void()> begin, std::function<void()> end);
    // Runs fixed 1/60 s frames until `frames` have run (negative: until Quit) or a quit is requested.
    static void RunHeadless(int frames, float step = 1.f / 60.f);

    static void Quit();  // ends the loop after the current frame; OnApplicationQuit is broadcast
    static bool quitRequested();
    static void Pause(bool paused);  // application pause/resume broadcast, once per change
    // Raised by Pause before each broadcast (a recording carries it).
    static inline Event<bool> pauseChanged;
    static bool paused();
    static void Reset();  // quit and pause flags; the phases stay
};

}  // namespace engine
