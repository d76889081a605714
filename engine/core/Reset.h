#pragma once
// Starting over inside one process (tests, benchmarks). ResetWorld() destroys every scene object at once
// (their hooks run), clears the engine's frame state, then runs every reset hook.
#include <functional>

namespace engine {

void ResetWorld();

// State kept outside the scene (singleton instances, caches) clears itself on ResetWorld() by holding a
// static hook, at namespace or function scope: `static const engine::ResetHook hook{[] { cache.clear(); }};`
class ResetHook {
public:
    explicit ResetHook(std::function<void()> reset);
};

}  // namespace engine
