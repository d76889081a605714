/*
 * Runs a pooled object's lifetime timer: enabling starts it when autoRecycle is set, and its end
 * recycles, disables or destroys the object according to stopAction.
 */
#include "framework/res/PoolObject.h"

#include "framework/res/PoolManager.h"

namespace TamoFramework {

void PoolObject::OnEnable() {
    if (autoRecycle) _timer = StartRoutine(StopTimer());
}

void PoolObject::OnDisable() {
    // Without this, a timer from an earlier activation could end the next one early.
    StopRoutine(_timer);
    _timer = {};
}

engine::Routine PoolObject::StopTimer() {
    if (unscaleTime)
        co_await engine::RealSeconds(duration);
    else
        co_await engine::Seconds(duration);
    switch (stopAction) {
        case StopAction::Recycle: PoolMgrExternal::Recycle(this); break;
        case StopAction::Disable: gameObject()->SetActive(false); break;
        case StopAction::Destroy: engine::Destroy(gameObject()); break;
        case StopAction::Callback: break;
    }
}

}  // namespace TamoFramework
