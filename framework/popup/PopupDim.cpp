#include "framework/popup/PopupDim.h"

#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiKit.h"

namespace TamoFramework {

namespace {
// Stretches its rect from a parent spanning the safe area out to the screen's edges, again whenever the
// screen changes.
class ScreenCover : public engine::Component {
protected:
    void Awake() override {
        engine::Screen::changed.Add([this] { Apply(); }, this);
        Apply();
    }
    void OnDestroy() override { engine::Screen::changed.Remove(static_cast<const void*>(this)); }

private:
    void Apply() {
        auto* rt = dynamic_cast<engine::ui::RectTransform*>(transform());
        const float w = static_cast<float>(engine::Screen::width()),
                    h = static_cast<float>(engine::Screen::height());
        const engine::Rect s = engine::Screen::safeArea();
        if (!rt || w <= 0 || h <= 0 || s.width <= 0 || s.height <= 0) return;
        // The safe area is measured from the top; anchors run up from the bottom.
        const float bottom = h - (s.y + s.height);
        rt->SetAnchors({-s.x / s.width, -bottom / s.height}, {(w - s.x) / s.width, (h - bottom) / s.height});
    }
};
}  // namespace

void AddPopupDim(engine::Transform* popupRoot, float alpha) {
    engine::GameObject* go = engine::ui::kit::Fill("Dim", popupRoot)->gameObject();
    go->AddComponent<ScreenCover>();
    auto* dim = go->AddComponent<engine::ui::Image>();
    dim->SetColor(engine::Color(0, 0, 0, alpha));
    dim->backdrop = true;
}

}  // namespace TamoFramework
