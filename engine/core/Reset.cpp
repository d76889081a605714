/*
 * Returns the engine to its starting state, emptying the world first and running the hooks last,
 * in the order they registered.
 */
#include "engine/core/Reset.h"

#include <vector>

#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {
std::vector<std::function<void()>>& Hooks() {
    // Built on first use, so static hooks in other source files can register whatever the
    // initialisation order.
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

ResetHook::ResetHook(std::function<void()> reset) { Hooks().push_back(std::move(reset)); }

void ResetWorld() {
    World::Get().DestroyAll();
    Time::Reset();
    MainThread::Clear();
    SceneManager::Reset();
    Loop::Reset();
    for (auto& reset : Hooks()) reset();
}

}  // namespace engine
