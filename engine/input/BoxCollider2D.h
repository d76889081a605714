#pragma once
// A box in its object's local space (size and offset in local units) that the pointer can press.
// The press goes to the top-most collider under the pointer: the camera of highest depth that sees
// it, then the higher sorting order (of a SpriteRenderer on the same object), then the nearer z, then
// the later object in hierarchy order (drawn last). Hooks: PointerHandler on the object's components.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class EnabledList;

class BoxCollider2D : public Component {
public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s) { size_ = s; }
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o) { offset_ = o; }

    // Whether a world point lies inside the box (rotation and scale of the transform included).
    bool OverlapPoint(Vec2 world) const;

    // The top-most enabled collider under a screen point, or null.
    static BoxCollider2D* Pick(Vec2 screen);
    static const std::vector<BoxCollider2D*>& all();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec2 size_{1, 1};
    Vec2 offset_;
    std::size_t slot_ = SIZE_MAX;
    friend class EnabledList<BoxCollider2D>;
};

}  // namespace engine
