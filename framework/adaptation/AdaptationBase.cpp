/*
 * Ties a component to the manager's resize event from waking to destruction, adapting once on
 * waking even without a manager.
 */
#include "framework/adaptation/AdaptationBase.h"

#include "framework/adaptation/AdaptationManager.h"

namespace TamoFramework {

void AdaptationBase::Awake() {
    if (AdaptationManager* m = AdaptationManager::Instance()) {
        // Passing this as the key lets Unregister remove the listener later.
        m->onScreenResize.Add([this] { OnScreenResize(); }, this);
        registered_ = true;
    }
    OnScreenResize();
}

void AdaptationBase::OnDestroy() { Unregister(); }

void AdaptationBase::Unregister() {
    if (!registered_) return;
    registered_ = false;
    if (AdaptationManager* m = AdaptationManager::inst.get()) m->onScreenResize.Remove(static_cast<const void*>(this));
}

}  // namespace TamoFramework
