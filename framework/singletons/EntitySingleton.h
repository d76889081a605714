#pragma once
// A manager cloned from the template registered under its type's simple name (a plain object carrying the
// component when there is no such template). The creation is attempted once only.
#include <string>

#include "framework/res/ResManager.h"
#include "framework/singletons/SceneSingleton.h"

namespace TamoFramework {

template <class T>
class EntitySingleton : public engine::Component {
public:
    static inline engine::Ref<T> inst;
    static inline bool isInit = false;

    static T* Instance() {
        if (!isInit) {
            isInit = true;
            static const engine::ResetHook hook{[] {
                inst.reset();
                isInit = false;
            }};
            if (!inst) {
                std::string name(engine::TypeName<T>());
                if (!ResManager::Instance()->CreateEntity<T>(name, nullptr))
                    engine::GameObject::Create(name)->AddComponent<T>();
            }
        }
        return inst.get();
    }

protected:
    virtual void OnAwake() {}
    virtual void OnStart() {}

    void Awake() override {
        inst = static_cast<T*>(this);
        engine::DontDestroyOnLoad(gameObject());
        OnAwake();
    }
    void Start() override { OnStart(); }
};

}  // namespace TamoFramework
