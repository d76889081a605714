/*
 * Keeps recycled objects in lists keyed by object name and hands them out again instead of
 * instantiating. CreateObject takes an inactive entry off its list or clones the original; Recycle
 * stamps the time, parks the object under this transform and lists it; Update periodically sweeps
 * out those idle too long. The name ties both directions together, so an object renamed while in
 * use goes back to a different list or to none. The _listed flag mirrors list membership.
 */
#include "framework/res/PoolManager.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "framework/res/ResManager.h"

namespace TamoFramework {

namespace {
PoolObject* PoolObjectOf(engine::GameObject* go) {
    auto* po = go->GetComponent<PoolObject>();
    return po ? po : go->AddComponent<PoolObject>();
}
}  // namespace

engine::GameObject* PoolManager::CreateObject(engine::GameObject* original, bool active, engine::Transform* parent,
                                              const std::string& poolName) {
    if (!original) return nullptr;
    const std::string key = original->name();
    auto& list = _pools[key];

    engine::GameObject* obj = nullptr;
    const float now = engine::Time::time();
    auto reusable = std::find_if(list.begin(), list.end(), [now](const engine::Ref<PoolObject>& p) {
        // An entry becomes reusable only after kReuseAfter has passed since its recycling, and one
        // that was reactivated while listed is passed over.
        return p && !p->gameObject()->activeSelf() && now - p->destroyStartTime > kReuseAfter;
    });
    if (reusable != list.end()) {
        obj = (*reusable)->gameObject();
        (*reusable)->_listed = false;
        list.erase(reusable);
    } else {
        obj = engine::Instantiate(original, nullptr);
        if (!obj) return nullptr;
        obj->SetName(key);
    }
    PoolObject* po = PoolObjectOf(obj);
    // An empty name keeps the group a reused object already has.
    if (!poolName.empty()) po->poolName = poolName;

    const auto* originalPo = original->GetComponent<PoolObject>();
    // Without a parent, the folder follows the original's poolName, not the argument.
    engine::Transform* target = parent ? parent : GroupFolder(PoolTemp(), originalPo ? originalPo->poolName : "");
    obj->transform()->SetParent(target, false);
    obj->SetActive(active);
    return obj;
}

engine::GameObject* PoolManager::CreateObject(const std::string& objName, bool active, engine::Transform* parent,
                                              const std::string& poolName) {
    auto& original = _originals[objName];
    // Tries the cached original, then a registered asset, then a bare template made here and owned
    // by _madeTemplates. The reference into _originals stores the result, so later calls skip the
    // search.
    if (!original) original = ResManager::Instance()->Load<PoolObject>(objName);
    if (!original) {
        _madeTemplates.push_back(std::make_unique<engine::Prefab>(
            objName, [](engine::GameObject& root) { root.AddComponent<PoolObject>(); }));
        original = _madeTemplates.back()->master()->GetComponent<PoolObject>();
    }
    return CreateObject(original->gameObject(), active, parent, poolName);
}

void PoolManager::Recycle(engine::GameObject* obj) {
    if (!obj) return;
    PoolObject* po = PoolObjectOf(obj);
    po->destroyStartTime = engine::Time::time();
    obj->transform()->SetParent(GroupFolder(transform(), po->poolName), false);
    obj->SetActive(false);
    auto it = _pools.find(obj->name());
    // An object whose name has no list is parked and deactivated but not pooled. Recycling a
    // listed one again restarts its idle time without adding a second entry.
    if (it != _pools.end() && !po->_listed) {
        po->_listed = true;
        it->second.push_back(po);
    }
}

void PoolManager::Clear(const std::string& n) {
    auto it = _pools.find(n);
    if (it == _pools.end()) return;
    for (auto& p : it->second)
        if (p) {
            p->_listed = false;
            engine::Destroy(p->gameObject());
        }
    // Objects handed out are not in the list, so they live on, and the emptied list stays in the
    // map for their return.
    it->second.clear();
}

bool PoolManager::Contains(const PoolObject* poolObject) const {
    if (!poolObject) return false;
    auto it = _pools.find(poolObject->gameObject()->name());
    return it != _pools.end() && std::find(it->second.begin(), it->second.end(), poolObject) != it->second.end();
}

void PoolManager::Update() {
    // The timer is clamped at kSweepInterval, so one long frame causes one sweep, not several.
    _timer = engine::Mathf::MoveTowards(_timer, kSweepInterval, engine::Time::deltaTime());
    if (_timer < kSweepInterval) return;
    _timer = 0;
    Sweep();
}

void PoolManager::Sweep() {
    const float now = engine::Time::time();
    for (auto& [name, list] : _pools) {
        std::erase_if(list, [now](const engine::Ref<PoolObject>& p) {
            if (!p) return true;
            if (p->gameObject()->activeSelf()) return false;
            float idle = now - p->destroyStartTime;
            // autoDestroy can only shorten the wait: with a destroyInterval of 5, an object idle
            // for 6 goes now even if kIdleLimit is higher.
            if (idle > kIdleLimit || (p->autoDestroy && idle > p->destroyInterval)) {
                p->_listed = false;
                engine::Destroy(p->gameObject());
                return true;
            }
            return false;
        });
    }
}

engine::Transform* PoolManager::GroupFolder(engine::Transform* root, const std::string& poolName) {
    if (poolName.empty()) return root;
    if (auto* folder = root->Find(poolName)) return folder;
    return engine::GameObject::Create(poolName, root)->transform();
}

engine::Transform* PoolManager::PoolTemp() {
    // Searched for again once the cached object has been destroyed, and created only if none is
    // found.
    if (!_poolTemp) _poolTemp = engine::GameObject::Find("PoolTemp");
    if (!_poolTemp) _poolTemp = engine::GameObject::Create("PoolTemp");
    return _poolTemp->transform();
}

void PoolMgrExternal::Recycle(PoolObject* poolObject) {
    if (poolObject) PoolManager::Instance()->Recycle(poolObject->gameObject());
}

void PoolMgrExternal::Recycle(engine::GameObject* sceneObject) {
    if (sceneObject) PoolManager::Instance()->Recycle(sceneObject);
}

}  // namespace TamoFramework
