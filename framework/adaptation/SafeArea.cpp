#include "framework/adaptation/SafeArea.h"

#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace TamoFramework {

void SafeArea::Awake() {
    engine::Screen::changed.Add([this] { Apply(); }, this);
    Apply();
}

void SafeArea::OnDestroy() { engine::Screen::changed.Remove(static_cast<const void*>(this)); }

void SafeArea::Apply() {
    auto* rt = dynamic_cast<engine::ui::RectTransform*>(transform());
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (!rt || w <= 0 || h <= 0) return;
    engine::Rect s = engine::Screen::safeArea();
    // The screen's safe area is measured from the top; anchors run up from the bottom.
    float bottom = h - (s.y + s.height);
    rt->SetAnchors({s.x / w, bottom / h}, {(s.x + s.width) / w, (bottom + s.height) / h});
}

}  // namespace TamoFramework
