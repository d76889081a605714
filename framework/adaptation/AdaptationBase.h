#pragma once
// An adapter: registers with the AdaptationManager when it wakes, adapts at once and on every resize,
// and unregisters when destroyed. Subclasses set themselves up in Awake before calling the base.
#include "engine/core/Component.h"

namespace TamoFramework {

class AdaptationBase : public engine::Component {
protected:
    void Awake() override;
    void OnDestroy() override;
    virtual void OnScreenResize() = 0;

private:
    void Unregister();
    bool registered_ = false;
};

}  // namespace TamoFramework
