/*
 * Each frame sets every page's depth from its distance to the viewport's centre and, while no drag
 * is on, eases the scroll position towards targetHorizontal. BeginDrag records where and when the
 * pointer went down; EndDrag turns that into a speed, picks a page and sets the target that Update
 * then follows.
 */
#include "framework/adaptation/PageView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace TamoFramework {

using engine::Mathf::Clamp01;

void PageView::Awake() {
    currentPageIndex = 0;
    view = gameObject()->GetComponent<engine::ui::ScrollView>();
}

void PageView::Update() {
    engine::ui::ScrollView* sv = view.get();
    engine::ui::RectTransform* content = Content();
    if (!sv || !content) return;
    engine::ui::RectTransform* vp = sv->viewport();
    // Clamped because a frame longer than 0.1 s would otherwise give a factor above 1 and
    // overshoot the target.
    float k = Clamp01(engine::Time::deltaTime() * 10.f);
    if (vp) {
        float centre = vp->rect().center().x;
        engine::Affine contentToView = vp->worldMatrix().Inverse() * content->worldMatrix();
        for (auto& ref : pages) {
            engine::ui::RectTransform* page = ref.get();
            if (!page) continue;
            engine::Vec3 ap = page->anchoredPosition3D();
            float d = contentToView.Apply({ap.x, ap.y, 0}).x - centre;
            float span = page->rect().width + spacing;
            // With depth 220, a page 400 wide and spacing 80, a page 240 off centre heads for 240
            // * 220 / 480 = 110.
            float z = span > 0 ? std::fabs(d) * depth / span : 0.f;
            page->SetAnchoredPosition3D(engine::Lerp(ap, engine::Vec3{ap.x, ap.y, z}, k));
        }
    }
    if (!_isDrag) {
        float h = sv->horizontalNormalizedPosition();
        sv->SetHorizontalNormalizedPosition(h + (targetHorizontal - h) * k);
    }
}

void PageView::BeginDrag(engine::Vec2 pointer) {
    _isDrag = true;
    _beginPos = pointer;
    _beginTime = engine::Time::unscaledTime();
}

void PageView::EndDrag(engine::Vec2 pointer) {
    _isDrag = false;
    engine::ui::RectTransform* content = Content();
    int n = static_cast<int>(pages.size());
    float dt = engine::Time::unscaledTime() - _beginTime;
    // A release in the frame of the press (or with time stopped) has no speed to speak of.
    float v = dt > 0 ? (pointer.x - _beginPos.x) / dt : 0.f;
    float width = content ? content->rect().width : 0.f;
    // With fewer than two pages there is nothing to page between: stay on the first.
    if (n < 2 || width <= 0) {
        currentPageIndex = 0;
        targetHorizontal = 0;
        return;
    }
    // The speed is projected 0.2 s ahead. With five pages, width 2000, content at -900 and speed
    // -1000, raw is (900 + 200) / 2000 = 0.55, which rounds 2.2 to page 2 and gives target 0.5.
    float raw = Clamp01((-content->anchoredPosition().x - v * 0.2f) / width);
    currentPageIndex = static_cast<int>(std::lround(raw * static_cast<float>(n - 1)));
    targetHorizontal = static_cast<float>(currentPageIndex) / static_cast<float>(n - 1);
}

}  // namespace TamoFramework
