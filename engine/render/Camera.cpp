/*
 * Registers enabled cameras as render passes and draws the sprites each one sees. OnEnable and
 * OnDisable keep a shared camera list and the pass in step, and the pass calls Render. Render
 * culls sprites in world units, sorts the rest, then turns each world matrix into a screen
 * rectangle, an angle and flips. Ties in the sort are settled by a hierarchy numbering that all
 * cameras share; it is a snapshot, so it is rebuilt before a sort relies on it.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> c;
    return c;
}

// Hierarchy numbering, rebuilt on demand: (object, order) sorted by object for look-up.
struct Numbering {
    std::vector<std::pair<const GameObject*, std::uint32_t>> byObject;
    std::vector<Transform*> stack;
};
Numbering& Num() {
    static Numbering n;
    return n;
}

// Walks each tree depth first with an explicit stack, numbering an object when it is popped.
// Children are pushed in reverse so the first sibling pops first: A with children B and C, and D
// under B, gives A 0, B 1, D 2, C 3. An inactive object is dropped with its whole subtree.
void Renumber() {
    Numbering& n = Num();
    n.byObject.clear();
    std::uint32_t next = 0;
    for (GameObject* root : World::Get().roots()) {
        n.stack.assign(1, root->transform());
        while (!n.stack.empty()) {
            Transform* t = n.stack.back();
            n.stack.pop_back();
            if (!t->gameObject()->activeInHierarchy()) continue;
            n.byObject.emplace_back(t->gameObject(), next++);
            auto& kids = t->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) n.stack.push_back(*it);
        }
    }
    // The walk leaves the entries in drawing order; the binary search in HierarchyOrder needs them
    // by address.
    std::sort(n.byObject.begin(), n.byObject.end());
}
}  // namespace

void RefreshHierarchyOrder() { Renumber(); }

// Searches for the object paired with 0, the lowest order, so lower_bound lands on its entry if
// there is one. An entry that is found is returned as it stands: siblings moved since then keep
// their old numbers until RefreshHierarchyOrder.
std::uint32_t HierarchyOrder(const GameObject* go) {
    Numbering& n = Num();
    auto it = std::lower_bound(n.byObject.begin(), n.byObject.end(), std::make_pair(go, std::uint32_t{0}));
    if (it != n.byObject.end() && it->first == go) return it->second;
    // Activated since the numbering: renumber once more.
    if (!go->activeInHierarchy()) return UINT32_MAX;
    Renumber();
    it = std::lower_bound(n.byObject.begin(), n.byObject.end(), std::make_pair(go, std::uint32_t{0}));
    return it != n.byObject.end() && it->first == go ? it->second : UINT32_MAX;
}

Rect Camera::pixelRect() const {
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    return {rect_.x * W, rect_.y * H, rect_.width * W, rect_.height * H};
}
// The visible height is twice size_: 1280 px with size_ 6.4 gives 1280 / 12.8 = 100.
float Camera::pixelsPerUnit() const { return pixelRect().height / (2.f * size_); }
float Camera::aspect() const {
    const Rect px = pixelRect();
    return px.width / px.height;
}

// Screen y grows downwards and world y upwards, hence the minus. With 100 px per unit, the view
// centred on (360, 640) and the camera at the origin, (460, 540) gives (1, 1). WorldToScreenPoint
// is the exact inverse, so change both together.
Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    Vec3 c = transform()->position();
    const Vec2 mid = pixelRect().center();
    float ppu = pixelsPerUnit();
    return {c.x + (s.x - mid.x) / ppu, c.y - (s.y - mid.y) / ppu, c.z + s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    Vec3 c = transform()->position();
    const Vec2 mid = pixelRect().center();
    float ppu = pixelsPerUnit();
    return {mid.x + (w.x - c.x) * ppu, mid.y - (w.y - c.y) * ppu, w.z - c.z};
}

// With several cameras flagged, the one enabled first wins; the strict comparison does the same
// for equal depths.
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Cameras()) {
        if (c->isMain_) return c;
        if (!best || c->depth_ < best->depth_) best = c;
    }
    return best;
}

// Sorts a copy, so the shared list keeps its enabling order; the stable sort keeps that order
// among equal depths.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = Cameras();
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth_ < b->depth_; });
    return out;
}

// Without a pass the value is just stored, and OnEnable uses it when it adds one.
void Camera::SetDepth(float d) {
    depth_ = d;
    if (pass_) RenderSystem::SetPassKey(pass_, depth_ * RenderSystem::kCameraKeySpan);
}

void Camera::SetClearFlags(CameraClearFlags f) {
    clear_ = f;
    if (pass_) RenderSystem::SetPassClearsFrame(pass_, clear_ == CameraClearFlags::SolidColor);
}

// The pass captures this, so OnDisable has to remove it before the camera is destroyed.
void Camera::OnEnable() {
    Cameras().push_back(this);
    pass_ = RenderSystem::AddPass(depth_ * RenderSystem::kCameraKeySpan, [this](Renderer& r) { Render(r); });
    RenderSystem::SetPassClearsFrame(pass_, clear_ == CameraClearFlags::SolidColor);
}

void Camera::OnDisable() {
    auto& c = Cameras();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    RenderSystem::RemovePass(pass_);
    pass_ = 0;
}

void Camera::Render(Renderer& r) {
    if (clear_ == CameraClearFlags::SolidColor) r.Clear(background_);
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    const float ppu = pixelsPerUnit();
    const Vec3 cam = transform()->position();
    const Vec2 mid = pixelRect().center();
    // The view spans the whole screen, not just pixelRect(), because drawing isn't clipped to
    // that. Its y is the bottom edge: on 720 x 1280 at 100 px per unit, a camera at the origin
    // sees from (-3.6, -6.4), 7.2 by 12.8.
    const Rect view{cam.x - mid.x / ppu, cam.y - (H - mid.y) / ppu, W / ppu, H / ppu};

    items_.clear();
    for (SpriteRenderer* s : SpriteRenderer::all()) {
        if (!s->sprite() || !s->sprite()->texture || s->color().a <= 0 || !Sees(s->gameObject()->layer())) continue;
        Rect b = s->bounds();
        if (b.x > view.x + view.width || b.x + b.width < view.x || b.y > view.y + view.height || b.y + b.height < view.y)
            continue;  // off screen
        items_.push_back({s, s->transform()->position().z, 0});
    }
    // One sprite needs no order, so the walk through the scene is skipped.
    if (items_.size() > 1) {
        RefreshHierarchyOrder();
        for (Item& it : items_) it.order = HierarchyOrder(it.sprite->gameObject());
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            if (a.sprite->sortingOrder() != b.sprite->sortingOrder())
                return a.sprite->sortingOrder() < b.sprite->sortingOrder();
            if (a.z != b.z) return a.z > b.z;  // farther first
            return a.order < b.order;
        });
    }

    for (const Item& it : items_) {
        SpriteRenderer& s = *it.sprite;
        const Sprite& sp = *s.sprite();
        const Affine& m = s.transform()->worldMatrix();
        // The lengths of the transformed x and y axes give the scales, which carry no sign. A
        // negative determinant means mirroring, and it is put on y alone: a scale of -1 in x comes
        // out as a vertical flip plus a turn of 180 degrees, which is the same picture.
        float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
        if (m.a * m.d - m.b * m.c < 0) sy = -sy;  // mirrored: flip vertically
        float rot = std::atan2(m.b, m.a) / Mathf::Deg2Rad;
        Vec2 size = s.size();
        // Centre of the sprite in its local space, then on screen.
        Vec2 localCentre{(0.5f - sp.pivot.x) * size.x, (0.5f - sp.pivot.y) * size.y};
        // A pivot of (0.5, 0) on a sprite 2 units tall puts the centre 1 unit above the pivot.
        Vec3 wc = m.Apply(localCentre);
        float cx = mid.x + (wc.x - cam.x) * ppu, cy = mid.y - (wc.y - cam.y) * ppu;
        float w = size.x * std::fabs(sx) * ppu, h = size.y * std::fabs(sy) * ppu;
        std::uint8_t flip = (s.flipX() ? FlipX : 0) ^ (sx < 0 ? FlipX : 0);
        // The sprite's own vertical flip and a mirrored transform cancel each other.
        flip |= (s.flipY() != (sy < 0)) ? FlipY : 0;
        Rect dst;
        if (rot == 0) {
            // Whole pixels keep unscaled sprites on the plain-copy path.
            float rw = std::round(w), rh = std::round(h);
            dst = {std::round(cx - rw / 2), std::round(cy - rh / 2), rw, rh};
        } else {
            dst = {cx - w / 2, cy - h / 2, w, h};
        }
        // DrawSliced is given no angle or flip, so a turned or flipped sprite is stretched whole
        // instead.
        if (s.drawMode() == SpriteDrawMode::Sliced && sp.sliceable() && rot == 0 && flip == FlipNone) {
            DrawSliced(r, sp, dst, s.color());
        } else {
            // The angle changes sign because world y points up and screen y down.
            r.DrawTexture(*sp.texture, &sp.rect, dst, -rot, s.color(), flip);
        }
    }
}

}  // namespace engine
