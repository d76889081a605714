#pragma once
// The owner of every scene object, and the frame's walks over them. Internal to the engine layer:
// game code uses GameObject, Component, SceneManager and the loop, and starts over through Reset.h.
#ifndef BP_ENGINE_INTERNAL
#error "engine/core/World.h is internal to the engine libraries; use engine/core/Reset.h"
#endif
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

class World {
public:
    static World& Get();
    // Destroys every object at once (hooks run) and starts the scene handles over; see ResetWorld().
    void DestroyAll();

    GameObject* Adopt(GameObject* go, Transform* parent);
    Component* Attach(GameObject* go, std::unique_ptr<Component> c);

    void SetActive(GameObject* go, bool value);
    void SetEnabled(Component* c, bool value);
    // Re-derives activeInHierarchy below `go` after its parent or flag changed, running the hooks.
    void RefreshActivation(GameObject* go);

    void MarkDestroy(GameObject* go);
    void MarkDestroy(Component* c);
    // Runs OnDisable/OnDestroy for everything marked and frees it; repeats while hooks mark more.
    void FlushDestroyed();
    void DestroyScene(int sceneHandle);
    void MoveToScene(GameObject* root, int sceneHandle) { root->scene_ = sceneHandle; }

    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void Broadcast(const std::function<void(Component*)>& hook);

    RoutineScheduler& routines() { return routines_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    std::vector<GameObject*>& mutableRoots() { return roots_; }

    int activeScene = 1;
    static constexpr int kDontDestroyScene = 0;
    int nextSceneHandle = 2;

    static void CallPause(Component* c, bool paused) { c->OnApplicationPause(paused); }
    static void CallQuit(Component* c) { c->OnApplicationQuit(); }
    static const auto& MessagesOf(const Component* c) { return c->messages_; }

    // Template master copies live here, outside every scene.
    GameObject* NewTemplateRoot(std::string name, std::unique_ptr<Transform> transform);

private:
    World() = default;
    void Deactivate(GameObject* go);
    void RefreshChildren(GameObject* go);
    void Activate(GameObject* go);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void Free(GameObject* go);
    void Compact();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> updatables_;
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> destroyComponentQueue_;
    RoutineScheduler routines_;
    bool needsCompact_ = false;
};

}  // namespace engine
