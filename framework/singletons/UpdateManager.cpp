/*
 * Calls the registered callbacks when a timer fed by deltaTime reaches 1; UpdatableBehaviour
 * subscribes under its own address while enabled.
 */
#include "framework/singletons/UpdateManager.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace TamoFramework {

void UpdateManager::AddEvent(std::function<void()> action, const void* key) { _updateEvent.Add(std::move(action), key); }

void UpdateManager::RemoveEvent(const void* key) { _updateEvent.Remove(key); }

void UpdateManager::Update() {
    // The timer starts at 1, so the first Update ticks at once. A 3 s frame gives one tick, not
    // three.
    _timer = engine::Mathf::MoveTowards(_timer, 1, engine::Time::deltaTime());
    if (_timer < 1) return;
    _updateEvent();
    _timer = 0;
}

void UpdatableBehaviour::OnEnable() {
    if (!_manager) _manager = UpdateManager::Instance();
    if (_manager) _manager->AddEvent([this] { OnUpdate(); }, this);
    OnUpdate();
}

void UpdatableBehaviour::OnDisable() {
    if (_manager) _manager->RemoveEvent(this);
}

}  // namespace TamoFramework
