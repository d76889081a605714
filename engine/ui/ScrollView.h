#pragma once
// A scrolling area: the content rect moves inside the viewport (which clips it) when dragged, keeps
// its speed after release and slows down (inertia), and springs back when pulled past an edge
// (elastic) or stops there (clamped).
//
// With a virtual list the content holds only the rows in view (plus one): rows are recycled as they
// scroll out, and the item-update callback fills a row whenever it shows a new index. Rows are stacked
// from the top of the content with a fixed height (vertical lists).
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {


class ScrollView : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* rt) { content_ = rt; }
    // Defaults to this object's rect.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* rt) { viewport_ = rt; }

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;  // the velocity left after a second

    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    // 0..1: 0 = left / bottom, 1 = right / top (0 when the content fits the view).
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

    Event<Vec2> onValueChanged;  // the normalised position after each move

    // --- virtual list ---
    struct ListSetup {
        float itemHeight = 100.f;
        float spacing = 0.f;
        float paddingTop = 0.f, paddingBottom = 0.f;
        std::function<int()> itemCount;                               // rows in the list
        std::function<GameObject*(RectTransform* content)> createItem;  // a fresh row under the content
        std::function<void(int index, GameObject* item)> updateItem;  // fill the row for `index`
    };
    void SetVirtualList(ListSetup setup);
    // Re-reads the count, resizes the content and refills every row in view.
    void RefreshNow();
    // The same, once, at the end of this frame (many changes in one frame cost one refresh).
    void RefreshNextFrame() { refreshPending_ = true; }
    // Puts row `index` at the top of the view (as far as the content allows) and stops the motion.
    void ScrollToIndex(int index);
    // Rows currently shown, by index.
    const std::map<int, Ref<GameObject>>& visibleItems() const { return shown_; }
    int itemCount() const { return count_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    // Physics step with an explicit frame time (LateUpdate uses the unscaled frame time).
    void Step(float dt);

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vec2 min, max;
    };
    Bounds ContentBounds() const;  // in viewport space
    Bounds ViewBounds() const;
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchored(Vec2 p);
    void SetNormalized(int axis, float v);
    void UpdateRows(bool refill);

    Ref<RectTransform> content_, viewport_;
    Vec2 velocity_, prevPosition_, contentStart_, cursorStart_;
    bool dragging_ = false;
    bool hasList_ = false;
    bool refreshPending_ = false;
    ListSetup list_;
    int count_ = 0;
    std::map<int, Ref<GameObject>> shown_;
    std::vector<Ref<GameObject>> spare_;
};

}  // namespace engine::ui
