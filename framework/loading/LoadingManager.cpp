/*
 * Runs a scene load as a routine that holds the new scene back until a counted-up percentage
 * reaches 100, then lets it activate. LoadScene records the wanted name and replaces the running
 * routine. The end event comes from the subscription made in OnStart, not from the routine, and is
 * raised just for a scene whose name matches the last request.
 */
#include "framework/loading/LoadingManager.h"

#include "engine/core/SceneManager.h"

namespace TamoFramework {

void LoadingManager::OnAwake() {
    static const engine::ResetHook hook{[] {
        LoadStartEvent.Clear();
        LoadEndEvent.Clear();
        LoadProcessEvent.Clear();
    }};
}

void LoadingManager::OnStart() {
    _loadedToken = engine::SceneManager::sceneLoaded.Add([this](const engine::Scene& scene) {
        if (scene.name == _sceneName) LoadEndEvent();
    });
}

void LoadingManager::OnDestroy() { engine::SceneManager::sceneLoaded.Remove(_loadedToken); }

void LoadingManager::LoadScene(const std::string& sceneName) {
    if (sceneName.empty()) return;
    _sceneName = sceneName;
    // The engine keeps only the latest load: an earlier routine would wait for its scene forever.
    StopRoutine(_loading);
    _loading = StartRoutine(LoadRoutine(sceneName));
}

engine::Routine LoadingManager::LoadRoutine(std::string sceneName) {
    LoadStartEvent();
    auto op = engine::SceneManager::LoadSceneAsync(sceneName);
    if (!op) co_return;
    op->allowSceneActivation = false;
    int shown = 0;
    while (shown < 100) {
        // While activation is held back, 0.9 is taken as finished: progress 0.45 gives a target of
        // 45, 0.9 gives 100.
        int target = op->progress() >= 0.9f ? 100 : static_cast<int>(op->progress() * 100);
        if (shown < target) ++shown;
        LoadProcessEvent(static_cast<float>(shown) / 100.f);
        if (shown < 100) co_await engine::NextFrame();
    }
    op->allowSceneActivation = true;
    auto active = [op] { return op->isDone(); };
    co_await engine::Until(active);
    co_await engine::NextFrame();
}

}  // namespace TamoFramework
