#pragma once
// A Transform laid out against its parent's rectangle. Local space is y-up in canvas units; the local
// position follows from the anchors, pivot, size delta and anchored position whenever one of them (or the
// parent's rectangle) changes. Create UI objects with GameObject::CreateWith<RectTransform>(name, parent).
#include <cstdint>

#include "engine/core/Transform.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Transform {
public:
    RectTransform() = default;

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    // Derived from the local position, so moving the transform directly moves the anchored position too.
    Vec2 anchoredPosition() const { return localPosition().xy() - ref_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    // The anchored position with the local depth as z.
    Vec3 anchoredPosition3D() const { return localPosition() - Vec3(ref_); }
    void SetAnchoredPosition3D(Vec3 v);

    // Lower-left and upper-right corners relative to the anchor corners.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Anchors 0..1 with zero offsets: fills the parent.
    void StretchToParent();
    // Size along an axis (0 = x) with the anchors left as they are.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // In local space, relative to the pivot.
    Rect rect() const;
    Vec2 size() const { return size_; }
    // World-space corners: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vec3 out[4]) const;

    // The nearest Canvas on this object or above; null when the rect is not under one.
    Canvas* canvas() const;

    // Screen points are logical pixels, (0,0) top-left. False when the point cannot be mapped (no canvas).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screenPoint, Vec2& local);
    static bool RectangleContainsScreenPoint(const RectTransform& rt, Vec2 screenPoint);
    Vec2 WorldToScreenPoint(Vec3 world) const;
    // The screen-space box around the rect's corners (where to press it); empty without a canvas.
    Rect GetScreenRect() const;

    // Re-derives the placement if the parent's rectangle changed since the last layout (objects built
    // under a parent before it was sized). Cheap when nothing changed.
    void EnsureLayout();
    std::uint32_t layoutVersion() const { return version_; }

protected:
    void OnParentChanged() override;

private:
    Rect ParentRect() const;
    // Re-derives the reference point and size; the anchored position is kept unless `keepLocal`.
    void Apply(bool sizeMayChange, bool keepLocal = false);
    void SetAnchored(Vec2 anchored);

    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 ref_;  // the anchor reference point (in the parent's space) the local position was laid out from
    Vec2 size_{100, 100};
    std::uint32_t version_ = 1;              // bumps whenever size or pivot change (children depend on them)
    std::uint32_t appliedParentVersion_ = 0;  // the parent's version this layout used
    const Transform* appliedParent_ = nullptr;
};

}  // namespace engine::ui
