#pragma once
// Recycles scene objects made from templates. An object is reused only once it has been back in the pool
// for more than 0.1 s of game time; idle pooled objects are destroyed by a sweep every 10 s.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/core/TypeName.h"
#include "framework/res/PoolObject.h"
#include "framework/singletons/SceneSingleton.h"

namespace TamoFramework {

class PoolManager : public SceneSingleton<PoolManager> {
public:
    static constexpr float kReuseAfter = 0.1f;
    static constexpr float kSweepInterval = 10;
    static constexpr float kIdleLimit = 120;

    engine::GameObject* CreateObject(engine::GameObject* original, bool active, engine::Transform* parent,
                                     const std::string& poolName);
    engine::GameObject* CreateObject(const std::string& objName, bool active, engine::Transform* parent,
                                     const std::string& poolName);
    template <class T>
    T* CreateObject(const std::string& objName, bool active, engine::Transform* parent, const std::string& poolName) {
        engine::GameObject* go = CreateObject(objName, active, parent, poolName);
        return go ? go->GetComponent<T>() : nullptr;
    }
    template <class T>
    T* CreateObject(bool active, engine::Transform* parent, const std::string& poolName) {
        return CreateObject<T>(std::string(engine::TypeName<T>()), active, parent, poolName);
    }

    void Recycle(engine::GameObject* obj);
    void Clear(const std::string& n);
    bool Contains(const PoolObject* poolObject) const;

protected:
    void Update() override;

private:
    engine::Transform* GroupFolder(engine::Transform* root, const std::string& poolName);
    engine::Transform* PoolTemp();
    void Sweep();

    std::map<std::string, engine::Ref<PoolObject>> _originals;
    std::map<std::string, std::deque<engine::Ref<PoolObject>>> _pools;
    float _timer = 0;
    engine::Ref<engine::GameObject> _poolTemp;
    // Templates made here for names the registry does not know.
    std::vector<std::unique_ptr<engine::Prefab>> _madeTemplates;
};

class PoolMgrExternal {
public:
    static void Recycle(PoolObject* poolObject);
    // Adds a PoolObject when the object has none.
    static void Recycle(engine::GameObject* sceneObject);
};

}  // namespace TamoFramework
