#pragma once
// Position, z-rotation and scale relative to the parent, and the ordered list of children.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// 2D affine map with a separate depth: (x, y) -> (a x + c y + tx, b x + d y + ty), z -> z + tz.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
    Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    Affine operator*(const Affine& o) const;
    Affine Inverse() const;
    static Affine TRS(Vec3 t, float rotZDeg, Vec3 s);
};

class Transform : public Component {
public:
    Transform();

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and scale; otherwise the local ones are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Direct child by name; "a/b" walks down the path.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    const std::vector<Transform*>& children() const { return children_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    float localRotationZ() const { return localRotationZ_; }  // degrees
    void SetLocalRotationZ(float deg);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 position() const { return worldMatrix().Apply({0, 0, 0}); }
    void SetPosition(Vec3 p);
    float rotationZ() const;
    void SetRotationZ(float deg);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const { return worldMatrix().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return worldMatrix().Inverse().Apply(world); }
    const Affine& worldMatrix() const;

protected:
    // Derived transforms (UI rects) place themselves; called after the parent changes.
    virtual void OnParentChanged() {}
    void MarkDirty();

private:
    friend class World;
    friend class GameObject;
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    float localRotationZ_ = 0;
    Vec3 localScale_{1, 1, 1};
    mutable Affine world_;
    mutable bool dirty_ = true;
};

}  // namespace engine
