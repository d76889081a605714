/*
 * Runs the frame and sends the quit and pause broadcasts, using file-level lists and flags. Frame
 * calls the registered work and the world's steps in a fixed order, and acts on a quit request
 * after the render phase. Quit just raises a flag, whereas Pause broadcasts at once, from wherever
 * it is called.
 */
#include "engine/core/Loop.h"

#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/core/World.h"

namespace engine {
namespace {
std::vector<std::function<void()>> beginPhase, inputPhase, renderPhase;
std::vector<std::pair<std::function<void()>, std::function<void()>>> brackets;
bool quit = false, quitBroadcast = false, isPaused = false;

// Ends run in reverse, so brackets nest: with A then B added, the order is A begin, B begin,
// broadcast, B end, A end.
template <class F>
void Bracketed(F broadcast) {
    for (auto& b : brackets) b.first();
    broadcast();
    for (auto i = brackets.size(); i-- > 0;) brackets[i].second();
}
}  // namespace

void Loop::AddBroadcastBracket(std::function<void()> begin, std::function<void()> end) {
    brackets.emplace_back(std::move(begin), std::move(end));
}

void Loop::AddPhase(LoopPhase phase, std::function<void()> work) {
    (phase == LoopPhase::Begin ? beginPhase : phase == LoopPhase::Input ? inputPhase : renderPhase)
        .push_back(std::move(work));
}

void Loop::Frame(float unscaledDelta) {
    World& w = World::Get();
    Time::BeginFrame(unscaledDelta);
    for (auto& p : beginPhase) p();
    MainThread::Drain();
    for (auto& p : inputPhase) p();
    w.RunStarts();
    w.RunUpdates();
    w.routines().Tick();
    Tween::Tick();
    w.RunLateUpdates();
    w.FlushDestroyed();
    SceneManager::ProcessPending();
    for (auto& p : renderPhase) p();
    if (quit && !quitBroadcast) {
        // Set before the broadcast, so that it goes out once and RunHeadless stops looping.
        quitBroadcast = true;
        Bracketed(BroadcastApplicationQuit);
    }
}

void Loop::RunHeadless(int frames, float step) {
    for (int i = 0; (frames < 0 || i < frames) && !quitBroadcast; ++i) Frame(step);
    // The frames ran out without a quit, so the broadcast is sent here, even after zero frames.
    if (!quitBroadcast) {
        quit = quitBroadcast = true;
        Bracketed(BroadcastApplicationQuit);
    }
}

void Loop::Quit() { quit = true; }
bool Loop::quitRequested() { return quit; }

void Loop::Pause(bool p) {
    if (p == isPaused) return;
    // Changed before the broadcast, so handlers read the new state from paused().
    isPaused = p;
    pauseChanged(p);
    Bracketed([p] { BroadcastApplicationPause(p); });
}
bool Loop::paused() { return isPaused; }

void Loop::Reset() {
    quit = quitBroadcast = isPaused = false;
}

}  // namespace engine
