/*
 * Holds the build list, the active scene and a single slot for a requested load. The load calls
 * only fill the slot; ProcessPending empties it when the load is due and has Activate swap the
 * scenes. RunScene goes straight to Activate and leaves the slot alone.
 */
#include "engine/core/SceneManager.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Event<Scene> SceneManager::sceneLoaded;

namespace {
std::vector<SceneBuilder> buildList;
Scene active{1, -1, "Untitled"};
struct Pending {
    int index;
    std::shared_ptr<AsyncOperation> op;  // null for a plain load
};
std::optional<Pending> pending;

void Activate(const SceneBuilder& builder, int buildIndex) {
    World& w = World::Get();
    // The old scene goes first. The new scene is made active before its builder runs, so
    // GetActiveScene already returns it there.
    w.DestroyScene(w.activeScene);
    active = {w.nextSceneHandle++, buildIndex, builder.name};
    w.activeScene = active.handle;
    if (builder.build) builder.build();
    SceneManager::sceneLoaded(active);
}

bool Queue(int index, std::shared_ptr<AsyncOperation> op) {
    if (index < 0 || index >= static_cast<int>(buildList.size())) {
        LogF("LoadScene: no scene with build index {}", index);
        return false;
    }
    if (pending) LogF("LoadScene: scene {} replaces the pending load of scene {}", index, pending->index);
    pending = Pending{index, std::move(op)};
    return true;
}
}  // namespace

void SceneManager::SetBuildList(std::vector<SceneBuilder> scenes) { buildList = std::move(scenes); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(buildList.size()); }

// Names must match exactly; among duplicates the first wins, and -1 means none.
int SceneManager::BuildIndexOf(std::string_view name) {
    for (std::size_t i = 0; i < buildList.size(); ++i)
        if (buildList[i].name == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::LoadScene(int buildIndex) { return Queue(buildIndex, nullptr); }

bool SceneManager::LoadScene(std::string_view name) {
    int i = BuildIndexOf(name);
    if (i < 0) LogF("LoadScene: no scene named {}", name);
    // Testing i first keeps Queue from logging a second failure for -1.
    return i >= 0 && Queue(i, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (!Queue(buildIndex, op)) return nullptr;
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    int i = BuildIndexOf(name);
    if (i < 0) {
        LogF("LoadSceneAsync: no scene named {}", name);
        return nullptr;
    }
    return LoadSceneAsync(i);
}

void SceneManager::RunScene(const SceneBuilder& scene) { Activate(scene, -1); }

Scene SceneManager::GetActiveScene() { return active; }

void SceneManager::ProcessPending() {
    if (!pending) return;
    if (auto& op = pending->op) {
        // Loading takes a few frames; activation waits at 0.9 until it is allowed.
        if (op->progress_ < 0.9f) {
            // Three calls give 0.3, 0.6 and 0.9, and the fourth activates if allowed. The cap
            // makes the last sum exactly the 0.9f tested above, despite rounding.
            op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
            return;
        }
        if (!op->allowSceneActivation) return;
    }
    // The slot is emptied before Activate, so a load requested by the builder or a sceneLoaded
    // handler stays queued for the next call.
    Pending p = std::move(*pending);
    pending.reset();
    Activate(buildList[static_cast<std::size_t>(p.index)], p.index);
    if (p.op) {
        // Both fields are set before completed is raised, so its handlers see a finished
        // operation.
        p.op->progress_ = 1;
        p.op->done_ = true;
        p.op->completed();
    }
}

void SceneManager::Reset() {
    pending.reset();
    active = {1, -1, "Untitled"};
    sceneLoaded.Clear();
}

}  // namespace engine
