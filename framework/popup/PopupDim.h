#pragma once
// The dim behind a popup. The popup's content keeps to the safe area its canvas spans, but the dim reaches
// past it over the whole screen, so the notch and home-bar strips darken with the rest. It keeps the
// presses from what lies under it, and it is a backdrop the renderer may keep.
namespace engine {
class Transform;
}

namespace TamoFramework {

// Under `popupRoot` (a popup's root, spanning the popups' canvas), before the content that draws over it.
void AddPopupDim(engine::Transform* popupRoot, float alpha);

}  // namespace TamoFramework
