/*
 * Keeps a tree of transforms whose world matrices are worked out on demand and cached. Setters
 * change a local value and mark the subtree dirty; the next world read rebuilds the matrix, going
 * up through any dirty ancestors first. A transform with a parent is listed in the parent's
 * children, one without in the World's roots, and sibling order is the order in those lists.
 * Reparenting has to keep the parent pointer, the lists and the dirty flags in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// The product applies `o` first and then this map, so a world matrix is parent * local. Depth
// offsets just add up.
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty, o.tz + tz};
}

// Inverts the 2x2 part, then sends the translation through it. With scale 2 and tx 5, x = 7 maps
// back to 0.5 * 7 - 2.5 = 1.
Affine Affine::Inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {1, 0, 0, 1, -tx, -ty, -tz};  // degenerate (zero scale): translation only
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), -tz};
}

// Scales first, then rotates, then translates. s.z has no effect on the matrix.
Affine Affine::TRS(Vec3 t, float rotZDeg, Vec3 s) {
    float r = rotZDeg * Mathf::Deg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y, t.z};
}

Transform::Transform() = default;

const Affine& Transform::worldMatrix() const {
    if (dirty_) {
        Affine local = Affine::TRS(localPosition_, localRotationZ_, localScale_);
        // The recursion cleans every ancestor too, which is what lets MarkDirty stop at a dirty
        // node.
        world_ = parent_ ? parent_->worldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

void Transform::MarkDirty() {
    // A clean child implies a clean parent (computing a world matrix computes the parent's first),
    // so below a dirty transform everything is dirty already.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* k : children_) k->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotationZ(float deg) {
    localRotationZ_ = deg;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// Sums the angles up the chain without wrapping: 350 under a parent at 20 gives 370.
float Transform::rotationZ() const { return localRotationZ_ + (parent_ ? parent_->rotationZ() : 0.f); }

void Transform::SetRotationZ(float deg) { SetLocalRotationZ(deg - (parent_ ? parent_->rotationZ() : 0.f)); }

// Multiplies the scales axis by axis up the chain; rotations between the levels play no part.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    return parent_ ? Scale(s, parent_->lossyScale()) : s;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Takes the first child with a matching name at each level and never backtracks: if two children
// are called "a" and only the second has a "b", "a/b" gives null. A trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (t && !path.empty()) {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* k : t->children_)
            if (k->gameObject()->name() == head) {
                next = k;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this transform and counts as not found.
    return const_cast<Transform*>(t == this ? nullptr : t);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& v = parent_->children_;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    auto& v = World::Get().mutableRoots();
    return static_cast<int>(std::find(v.begin(), v.end(), gameObject()) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& v, auto item) {
        auto it = std::find(v.begin(), v.end(), item);
        if (it == v.end()) return;
        v.erase(it);
        // The index counts positions after the removal: in [A, B, C], moving A to 1 gives [B, A,
        // C]. Clamping to the shortened size makes any larger index mean last.
        auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(v.size())));
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    if (parent_)
        move(parent_->children_, this);
    else
        move(World::Get().mutableRoots(), gameObject());
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Leaves the object in neither list and its matrices unmarked, so the caller must attach it again
// and mark it dirty.
void Transform::DetachFromParent() {
    // find + erase stops at the match; pools detach their oldest (front) child first, so this stays cheap.
    auto drop = [](auto& v, auto item) {
        if (auto it = std::find(v.begin(), v.end(), item); it != v.end()) v.erase(it);
    };
    if (parent_) {
        drop(parent_->children_, this);
        parent_ = nullptr;
    } else {
        drop(World::Get().mutableRoots(), gameObject());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf also counts the transform itself, so this refuses self-parenting as well as
    // cycles.
    if (parent && parent->IsChildOf(this)) {
        LogF("SetParent: {} cannot go under its own descendant", gameObject()->name());
        return;
    }
    // World values must be read before detaching, while the old parent chain still exists.
    Vec3 worldPos = position();
    float worldRot = rotationZ();
    Vec3 worldScale = lossyScale();
    int scene = gameObject()->sceneHandle();

    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else {
        World::Get().mutableRoots().push_back(gameObject());
        gameObject()->scene_ = scene;
    }
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotationZ_ = worldRot - (parent_ ? parent_->rotationZ() : 0.f);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // A zero parent scale gives 0 instead of a division by zero. World scale 3 under a parent
        // of 2 becomes 1.5.
        auto div = [](float a, float b) { return b == 0 ? 0.f : a / b; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    dirty_ = false;  // force the walk below to reach the whole subtree
    MarkDirty();
    OnParentChanged();
    World::Get().RefreshActivation(gameObject());
}

}  // namespace engine
