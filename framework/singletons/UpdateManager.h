#pragma once
// A tick once per second of scaled game time to registered callbacks, and the component base that
// registers itself while it is active.
#include <functional>

#include "engine/core/Event.h"
#include "framework/singletons/SceneSingleton.h"

namespace TamoFramework {

class UpdateManager : public SceneSingleton<UpdateManager> {
public:
    // `key` identifies the callback for RemoveEvent (the subscriber's address).
    void AddEvent(std::function<void()> action, const void* key);
    void RemoveEvent(const void* key);

protected:
    void Update() override;

private:
    engine::Event<> _updateEvent;
    float _timer = 1;
};

class UpdatableBehaviour : public engine::Component {
protected:
    // Once on activation, then on every tick while active.
    virtual void OnUpdate() = 0;
    // Overrides must call these.
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<UpdateManager> _manager;
};

}  // namespace TamoFramework
