#pragma once
// Scene-object singletons. SceneSingleton<T>: made on demand on an object named after T, kept across scene
// loads. SimpleSceneSingleton<T>: the component of one scene that woke last. EntitySingleton<T>: cloned from
// the template registered under T's name.
#include "engine/core/GameObject.h"
#include "engine/core/Reset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"

namespace TamoFramework {

template <class T>
class SceneSingleton : public engine::Component {
public:
    static inline engine::Ref<T> inst;
    static inline bool isCreated = false;

    static T* Instance() {
        if (!inst && !isCreated) {
            inst = engine::FindObjectOfType<T>();
            if (!inst) {
                auto* go = engine::GameObject::Create(std::string(engine::TypeName<T>()));
                go->AddComponent<T>();  // wakes at once and takes inst
                if (T* made = inst.get()) static_cast<SceneSingleton*>(made)->OnCreate();
            }
        }
        return inst.get();
    }

    // Makes sure the instance exists and runs the manager's own initialisation.
    virtual void Init() {}

protected:
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnCreate() {}

    void Awake() override {
        static const engine::ResetHook hook{[] {
            inst.reset();
            isCreated = false;
        }};
        inst = static_cast<T*>(this);
        isCreated = true;
        engine::DontDestroyOnLoad(gameObject());
        OnAwake();
    }
    void Start() override { OnStart(); }
};

template <class T>
class SimpleSceneSingleton : public engine::Component {
public:
    static T* Instance() { return instance_.get(); }
    static void SetInstance(T* value) { instance_ = value; }

protected:
    virtual void OnAwake() {}
    virtual void OnStart() {}

    void Awake() override {
        static const engine::ResetHook hook{[] { instance_.reset(); }};
        instance_ = static_cast<T*>(this);
        OnAwake();
    }
    void Start() override { OnStart(); }

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace TamoFramework
