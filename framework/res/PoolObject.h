#pragma once
// Marks a pooled object; can recycle, disable or destroy itself a set time after it becomes active.
#include <string>

#include "engine/core/Component.h"

namespace TamoFramework {

enum class StopAction { Recycle = 0, Disable = 1, Destroy = 2, Callback = 3 };

class PoolObject : public engine::Component {
public:
    std::string poolName;
    bool autoRecycle = false;
    bool unscaleTime = false;
    float duration = 1;
    StopAction stopAction = StopAction::Recycle;
    bool autoDestroy = false;
    float destroyInterval = 0;
    float destroyStartTime = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PoolManager;
    engine::Routine StopTimer();
    engine::RoutineHandle _timer;
    bool _listed = false;  // in its name's pool list
};

}  // namespace TamoFramework
