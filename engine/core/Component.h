#pragma once
// A behaviour attached to a GameObject. The engine calls the hooks below; derived classes override them.
//
// Lifecycle (per component):
//   Awake        at once when added to an object that is active in the hierarchy, else the first time it becomes so
//   OnEnable     right after Awake, and each time the component becomes active and enabled again
//   Start        at the start of the first frame in which it is active and enabled, before its first Update
//   Update       every frame while active and enabled, after all Starts of that frame
//   LateUpdate   every frame after all Updates, routines and tweens
//   OnDisable    when it stops being active and enabled (also before destruction)
//   OnDestroy    at the end of the frame in which it (or its object) was destroyed, if it ever woke
//   OnApplicationPause(bool), OnApplicationQuit   broadcast to every awake component
// A destroyed object is only marked during the frame; it gets no further Update and goes at the frame's end.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentKind.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    // The exact type it was made as; null when made without MakeComponent.
    ComponentKind kind() const { return kind_; }

    // Runs the routine at once up to its first wait; later steps resume after the frame's Updates.
    // Routines die when the object is deactivated or the component destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls `action` after `seconds` of game time, as a routine of this component.
    RoutineHandle Invoke(std::function<void()> action, float seconds);

    // Receiver for SendMessage(objectName, method, text), the way hosts talk to named objects.
    void OnMessage(std::string method, std::function<void(const std::string&)> handler);

protected:
    Component() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;
    template <class T, class... A>
    friend std::unique_ptr<T> MakeComponent(A&&... args);
    struct Message {
        std::string method;
        std::function<void(const std::string&)> handler;
    };

    GameObject* gameObject_ = nullptr;
    ComponentKind kind_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyMarked_ = false;
    bool updatable_ = true;  // false for engine-internal components that never update (Transform)
    std::size_t slot_ = 0;   // index in the world's update list
    int routineCount_ = 0;
    std::vector<Message> messages_;
};

// A new component stamped with its kind, to be added to an object.
template <class T, class... A>
std::unique_ptr<T> MakeComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    c->kind_ = KindOf<T>();
    return c;
}

}  // namespace engine

#include "engine/core/GameObject.h"
