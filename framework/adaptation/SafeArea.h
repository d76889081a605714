#pragma once
// Keeps a panel inside the device's safe area (notches, rounded corners, system bars): when it wakes, and
// again whenever the screen changes (a resized window), its anchors are set to the safe area as
// fractions of the screen.
#include "engine/core/Component.h"

namespace TamoFramework {

class SafeArea : public engine::Component {
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply();
};

}  // namespace TamoFramework
