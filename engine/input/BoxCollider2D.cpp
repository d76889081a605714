/*
 * Keeps a shared registry of enabled box colliders and finds the one on top under a screen point.
 * Enabling joins the registry and disabling leaves it; Pick walks it once per camera and asks
 * OverlapPoint about each candidate.
 */
#include "engine/input/BoxCollider2D.h"

#include <cmath>

#include "engine/core/EnabledList.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {
using Registry = EnabledList<BoxCollider2D>;
}  // namespace

const std::vector<BoxCollider2D*>& BoxCollider2D::all() { return Registry::items(); }

void BoxCollider2D::OnEnable() {
    Input::Install();
    Registry::Join(this, slot_);
}

void BoxCollider2D::OnDisable() { Registry::Leave(this, slot_); }

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
    const Affine& m = transform()->worldMatrix();
    float det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12f) return false;  // collapsed to a line: nothing inside
    // Undoing the transform leaves one axis-aligned test, edges included: size 2 with offset 1
    // accepts local x from 0 to 2.
    Vec3 local = m.Inverse().Apply(Vec3(world.x, world.y, 0));
    return std::fabs(local.x - offset_.x) <= size_.x / 2 && std::fabs(local.y - offset_.y) <= size_.y / 2;
}

BoxCollider2D* BoxCollider2D::Pick(Vec2 screen) {
    auto cameras = Camera::allCameras();
    if (Registry::items().empty() || cameras.empty()) return nullptr;
    // HierarchyOrder is read for the final tie-break below, so the order is brought up to date
    // first.
    RefreshHierarchyOrder();
    // Highest depth first: the camera drawn last is on top.
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        Camera* cam = *it;
        Vec2 world = cam->ScreenToWorldPoint(Vec3(screen.x, screen.y, 0)).xy();
        BoxCollider2D* best = nullptr;
        int bestOrder = 0;
        float bestZ = 0;
        std::uint32_t bestH = 0;
        for (BoxCollider2D* c : Registry::items()) {
            if (!cam->Sees(c->gameObject()->layer()) || !c->OverlapPoint(world)) continue;
            auto* sr = c->GetComponent<SpriteRenderer>();
            int order = sr ? sr->sortingOrder() : 0;
            float z = c->transform()->position().z;
            std::uint32_t h = HierarchyOrder(c->gameObject());
            // A null best accepts the first hit. After that order 5 beats order 3 whatever their
            // z, and at equal order z 1 beats z 2.
            bool better = !best || order > bestOrder || (order == bestOrder && (z < bestZ || (z == bestZ && h > bestH)));
            if (better) best = c, bestOrder = order, bestZ = z, bestH = h;
        }
        // A hit ends the search, so sorting orders are never compared across cameras.
        if (best) return best;
    }
    return nullptr;
}

}  // namespace engine
