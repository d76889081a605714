/*
 * Builds the focus frame from four thin rectangles under one container and returns the container's
 * object, which stands for the whole frame.
 */
#include "framework/ui/FocusOutline.h"

#include "engine/ui/Image.h"
#include "engine/ui/UiKit.h"

namespace TamoFramework {

namespace {
constexpr float kThickness = 6;

void Bar(engine::ui::RectTransform* frame, engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 size) {
    auto* rt = engine::ui::kit::Fill("bar", frame);
    rt->SetAnchors(anchorMin, anchorMax);
    // Where both anchors meet on an axis, the pivot sits there too, so the bar grows inwards: the
    // top bar gets pivot y 1 and hangs 6 units down from the edge.
    rt->SetPivot({anchorMin.x == anchorMax.x ? anchorMin.x : 0.5f, anchorMin.y == anchorMax.y ? anchorMin.y : 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition({0, 0});
    auto* img = rt->gameObject()->AddComponent<engine::ui::Image>();
    img->SetColor(engine::Color::Hex(kFocusColor));
    // Keeps the bars from taking pointer hits meant for the widget.
    img->raycastTarget = false;
}
}  // namespace

engine::GameObject* MakeFocusOutline(engine::Transform* widget) {
    auto* frame = engine::ui::kit::Fill("FocusOutline", widget);
    Bar(frame, {0, 1}, {1, 1}, {0, kThickness});  // top
    Bar(frame, {0, 0}, {1, 0}, {0, kThickness});  // bottom
    Bar(frame, {0, 0}, {0, 1}, {kThickness, 0});  // left
    Bar(frame, {1, 0}, {1, 1}, {kThickness, 0});  // right
    return frame->gameObject();
}

}  // namespace TamoFramework
