/*
 * Sizes and places root canvases, registers render passes for canvases that draw on their own, and
 * walks the object tree to draw it, hit-test it or ready it ahead of time. Draw, Raycast and
 * Prepare refresh the root rectangle first, then fill in a Walk whose fields decide which job it
 * does. The walk hands group alpha and raycast blocking down by value and keeps a stack of clips.
 * A subtree that is being scaled is drawn from a texture, which an inner Walk renders.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScaledSnapshot.h"

namespace engine::ui {
namespace {

// Kept in enabling order, which ByDrawOrderTopFirst relies on to settle equal sort keys.
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> v;
    return v;
}

// Screen rectangle covering a rect's corners (clips are axis-aligned).
Rect ScreenBounds(const Affine& toScreen, const RectTransform& rt) {
    Vec3 c[4];
    rt.GetWorldCorners(c);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& p : c) {
        Vec3 s = toScreen.Apply(p);
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Camera-space placement: the orthographic camera maps world units to pixels linearly.
double CameraSortKey(const Camera& c) { return c.depth() * RenderSystem::kCameraKeySpan; }
// Puts the camera's position at the centre of its pixel rectangle and flips y. With 100 pixels per
// unit, camera (1, 2) and centre (400, 300), the offsets are 300 and 500, so world (2, 3) lands on
// pixel (500, 200).
Affine CameraWorldToScreen(const Camera& c) {
    float ppu = c.pixelsPerUnit();
    Vec3 p = c.transform()->position();
    Vec2 mid = c.pixelRect().center();
    return {ppu, 0, 0, -ppu, mid.x - p.x * ppu, mid.y + p.y * ppu, -p.z};
}
Vec3 CameraPosition(const Camera& c) { return c.transform()->position(); }

// Rectangles that do not overlap give a zero width or height, never a negative one.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// One walk for drawing and hit-testing, so both see the same tree, groups and clips.
struct Walk {
    const Canvas* canvas = nullptr;
    Affine toScreen;
    // Null means hit-testing, and then `hits` must be set, because Visit writes through it
    // unchecked.
    Renderer* renderer = nullptr;       // drawing
    Vec2 point;                         // hit-testing
    std::vector<Graphic*>* hits = nullptr;
    std::vector<Rect> clips;
    const GameObject* snapshotOf = nullptr;  // the object whose snapshot this walk draws
    // Preparing: objects count as shown when active themselves (their holder is not), till `until`.
    bool preparing = false, unfinished = false;
    std::chrono::steady_clock::time_point until;

    void Visit(GameObject* go, float alpha, bool blocks) {
        if (!(preparing ? go->activeSelf() : go->activeInHierarchy())) return;
        // Once set, `unfinished` stays set, so the rest of the tree is skipped without reading the
        // clock again.
        if (preparing && (unfinished = unfinished || std::chrono::steady_clock::now() > until)) return;
        // The walk's own canvas is exempt, or one that overrides sorting would skip itself in its
        // own pass.
        if (go != canvas->gameObject()) {
            for (auto& c : go->components())
                if (auto* nested = dynamic_cast<Canvas*>(c.get()); nested && nested->enabled() && !nested->isRootCanvas() &&
                                                                   nested->overrideSorting())
                    return;  // drawn by its own pass
        }
        auto* rt = dynamic_cast<RectTransform*>(go->transform());
        // Layout must be current before the rectangle is read below for snapshot room, clips and
        // drawing.
        if (rt) rt->EnsureLayout();
        if (preparing && rt && !MadeSnapshotRoom(*go, *rt)) {
            unfinished = true;
            return;
        }
        bool masked = false;
        // Groups and masks are gathered before any graphic is handled, so they apply whatever the
        // order of the components. `alpha` and `blocks` are this call's own copies: changes reach
        // the children but not the siblings.
        for (auto& c : go->components()) {
            Component* comp = c.get();
            if (!comp->enabled()) continue;
            if (auto* g = dynamic_cast<CanvasGroup*>(comp)) {
                // Under a parent alpha of 0.5, a group at 0.5 gives 0.25, or 0.5 when it ignores
                // its parents.
                alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
                blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
            } else if (rt && !masked && dynamic_cast<RectMask*>(comp)) {
                Rect r = ScreenBounds(toScreen, *rt);
                // Hit-testing looks only at the top of this stack, so each entry must already hold
                // the overlap with the masks above it. `masked` limits an object to one clip,
                // matching the single pop at the end.
                clips.push_back(clips.empty() ? r : Intersect(clips.back(), r));
                if (renderer) renderer->PushClip(r);
                masked = true;
            }
        }
        // `snapshotOf` stops endless recursion: the inner walk that paints a snapshot starts at
        // the same object and must draw it for real.
        if (renderer && !preparing && go != snapshotOf && rt && DrewSnapshot(*go, *rt, alpha)) {
            if (masked) {
                clips.pop_back();
                renderer->PopClip();
            }
            return;
        }
        for (auto& c : go->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            if (renderer) {
                // Full transparency skips only the drawing; a graphic at alpha 0 can still be hit
                // unless a group stops raycasts.
                if (alpha > 0) g->Draw({*renderer, toScreen * go->transform()->worldMatrix(), alpha});
            } else if (blocks && g->raycastTarget && (clips.empty() || clips.back().Contains(point))) {
                // The screen point is taken back into the graphic's local space, so HitTest need
                // not know about scale or rotation.
                Vec3 local = (toScreen * go->transform()->worldMatrix()).Inverse().Apply({point.x, point.y});
                if (g->HitTest({local.x, local.y})) hits->push_back(g);
            }
        }
        const auto& kids = go->transform()->children();
        // Children come after their parent's graphics and in list order, so later siblings cover
        // earlier ones.
        for (std::size_t i = 0; i < kids.size(); ++i) Visit(kids[i]->gameObject(), alpha, blocks);
        if (masked) {
            clips.pop_back();
            if (renderer) renderer->PopClip();
        }
    }

    // Draws the object's subtree as its snapshot while it is scaled; false when it is at rest (or has
    // no snapshot), to be drawn as usual.
    bool DrewSnapshot(GameObject& go, RectTransform& rt, float alpha) {
        auto* snap = go.GetComponent<ScaledSnapshot>();
        if (!snap || !snap->enabled()) return false;
        const Affine m = toScreen * go.transform()->worldMatrix();
        const Affine rest = toScreen * canvas->transform()->worldMatrix();
        // Compares the object's x scale on screen with the canvas's own. Under a canvas scale of
        // 2, an object scaled to 0.5 has m.a 1 and rest.a 2, so k is 0.5.
        const float k = rest.a != 0 ? m.a / rest.a : 1;
        // Within 0.001 of rest size, or at a zero or negative scale, the subtree is drawn live;
        // this also keeps the division by k below valid.
        if (std::fabs(k - 1) < 1e-3f || k <= 0) {
            snap->LetGo();
            return false;
        }
        const Rect local = rt.rect();
        // An existing picture is reused, so the subtree is not walked again on each frame of the
        // scaling. Dividing by k restores rest size: m.a 1 with k 0.5 becomes 2.
        if (!snap->picture)
            snap->picture = Picture(go, local, Affine{m.a / k, m.b / k, m.c / k, m.d / k, m.tx, m.ty, m.tz},
                                    ScaledSnapshot::TakeRoom());
        if (!snap->picture) return false;
        renderer->DrawTexture(*snap->picture, nullptr, Bounds(m, local), 0, Color(1, 1, 1, alpha));
        return true;
    }

    // While a popup is readied (at rest): the room its snapshot's first picture will draw into, made
    // until the slice's end; false while it is not all there.
    bool MadeSnapshotRoom(GameObject& go, RectTransform& rt) const {
        auto* snap = go.GetComponent<ScaledSnapshot>();
        // Without an enabled snapshot there is nothing to make room for, which counts as done.
        if (!snap || !snap->enabled()) return true;
        const Rect at = Bounds(toScreen * go.transform()->worldMatrix(), rt.rect());
        // Rounds up as Picture does, so the sizes agree: 100.2 by 50 pixels asks for 101 * 50 * 4
        // = 20200 bytes.
        return ScaledSnapshot::MakeRoom(static_cast<std::size_t>(std::ceil(at.width) * std::ceil(at.height)) * 4, until);
    }

    // The subtree drawn at rest size (`atRest`: the object's local space to screen without the scaling)
    // into a texture of its rect's pixels.
    std::shared_ptr<Texture> Picture(GameObject& go, const Rect& local, Affine atRest,
                                     std::vector<std::uint8_t> room) const {
        const Rect at = Bounds(atRest, local);
        const int w = static_cast<int>(std::ceil(at.width)), h = static_cast<int>(std::ceil(at.height));
        // An empty rectangle gets no renderer; the null result makes the caller draw the subtree
        // as usual.
        auto target = w > 0 && h > 0 ? MakePictureRenderer(w, h, std::move(room)) : nullptr;
        if (!target) return nullptr;
        // Moves the rectangle's top-left corner to pixel (0, 0) of the texture.
        atRest.tx -= at.x, atRest.ty -= at.y;
        Walk inner;
        inner.canvas = canvas;
        // Visit multiplies by each object's world matrix, so this one is cancelled here: the
        // object itself ends up at `atRest` and its children keep their places relative to it.
        inner.toScreen = atRest * go.transform()->worldMatrix().Inverse();
        inner.renderer = target.get();
        inner.snapshotOf = &go;
        inner.Visit(&go, 1.f, true);
        PixelImage pixels;
        if (!target->TakePixels(pixels)) return nullptr;
        return Texture::Create(std::move(pixels), ScaleMode::Nearest);
    }

    // All four corners are mapped because a flip or rotation can make any of them the extreme one.
    static Rect Bounds(const Affine& m, const Rect& local) {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (Vec2 p : {Vec2{local.x, local.y}, Vec2{local.x + local.width, local.y},
                       Vec2{local.x, local.y + local.height}, Vec2{local.x + local.width, local.y + local.height}}) {
            const Vec3 q = m.Apply({p.x, p.y, 0});
            x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

}  // namespace

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// Disabled canvases above do not count, so a canvas under one of them is a root.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

bool Canvas::drawsOwnPass() const { return isRootCanvas() || overrideSorting_; }

void Canvas::Awake() {
    EventSystem::Install();
    if (!rectTransform()) LogF("Canvas on {}: the object needs a RectTransform (GameObject::CreateWith)", name());
    // The callback holds a bare `this`, so OnDestroy must remove it under the same owner pointer.
    Screen::changed.Add([this] { RefreshRoot(); }, this);
    RefreshRoot();
}

void Canvas::OnDestroy() { Screen::changed.Remove(static_cast<const void*>(this)); }

void Canvas::OnEnable() {
    Enabled().push_back(this);
    RefreshRoot();
    UpdatePass();
}

void Canvas::OnDisable() {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (pass_) RenderSystem::RemovePass(pass_);
    // Zero means no pass is registered, which lets UpdatePass add a new one on the next enable.
    pass_ = 0;
}

// The climb does not stop at the first enabled canvas; the last one found is the outermost.
const Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

double Canvas::sortKey() const {
    // A nested canvas sorts by its own order in the space of the root it lies in. Sorting orders of
    // the range games use (-30000..30000) stay inside one camera's key span.
    const Canvas* root = rootCanvas();
    // Clamped to -0.3..0.3, then times 100 below, so a camera canvas stays within 30 of the 500
    // offset: order 200 gives 500.2. Overlays add the order unclamped.
    double order = std::clamp(sortingOrder_, -30000, 30000) / 100000.0;
    if (root->mode_ == RenderMode::ScreenSpaceCamera && root->camera_)
        return CameraSortKey(*root->camera_) + 500.0 + order * 100;
    return RenderSystem::kOverlayKey + sortingOrder_;
}

// Brings the registered pass in line with the current state: adds it, removes it or moves it to
// the new key. Setters that can change the key or the need for a pass call this.
void Canvas::UpdatePass() {
    if (!isActiveAndEnabled()) return;
    bool own = drawsOwnPass();
    if (own && !pass_) {
        pass_ = RenderSystem::AddPass(sortKey(), [this](Renderer& r) { Draw(r); });
    } else if (!own && pass_) {
        RenderSystem::RemovePass(pass_);
        pass_ = 0;
    } else if (pass_) {
        RenderSystem::SetPassKey(pass_, sortKey());
    }
}

void Canvas::SetRenderMode(RenderMode m) {
    mode_ = m;
    RefreshRoot();
    UpdatePass();
}
void Canvas::SetWorldCamera(Camera* camera) {
    camera_ = camera;
    RefreshRoot();
    UpdatePass();
}
void Canvas::SetPlaneDistance(float d) {
    planeDistance_ = d;
    RefreshRoot();
}
void Canvas::SetSortingOrder(int order) {
    sortingOrder_ = order;
    UpdatePass();
}
void Canvas::SetOverrideSorting(bool v) {
    overrideSorting_ = v;
    UpdatePass();
}
void Canvas::SetScaleFactor(float s) {
    // RefreshRoot divides by the factor, so zero and negative values become 1. An enabled
    // CanvasScaler on a root overwrites the value at the next refresh.
    scaleFactor_ = s > 0 ? s : 1.f;
    RefreshRoot();
}

Affine Canvas::worldToScreen() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->worldToScreen();
    if (mode_ == RenderMode::ScreenSpaceCamera && camera_) return CameraWorldToScreen(*camera_);
    // Flips y only: at a screen height of 1080, world y 80 is screen y 1000.
    return {1, 0, 0, -1, 0, static_cast<float>(Screen::height()), 0};
}

bool Canvas::ScreenToWorld(Vec2 screen, Vec3& world) const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->ScreenToWorld(screen, world);
    Affine inv = worldToScreen().Inverse();
    world = inv.Apply({screen.x, screen.y, 0});
    // The inverse map yields the camera's depth, so z is replaced to put the point on the canvas
    // plane.
    if (mode_ == RenderMode::ScreenSpaceCamera && camera_) world.z = transform()->position().z;
    return true;
}

Vec2 Canvas::WorldToScreen(Vec3 world) const { return worldToScreen().Apply(world).xy(); }

void Canvas::RefreshRoot() {
    auto* rt = rectTransform();
    // Only a root is fitted to the screen; a nested canvas keeps the rectangle it was given.
    if (!rt || !isRootCanvas()) return;
    // A camera canvas spans its camera's part of the screen, an overlay the whole screen.
    const bool onCamera = mode_ == RenderMode::ScreenSpaceCamera && camera_;
    const Rect area = onCamera ? camera_->pixelRect()
                               : Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (auto* scaler = gameObject()->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        scaleFactor_ = scaler->ScaleFactorFor(area.width, area.height);
    // A 1920 by 1080 overlay at factor 2 is 960 by 540 units, centred on (960, 540) with scale 2,
    // and so fills the screen again.
    Vec2 size{area.width / scaleFactor_, area.height / scaleFactor_};
    // This runs several times a frame, so each setter is called only when its value differs.
    if (!(rt->anchorMin() == Vec2{0, 0}) || !(rt->anchorMax() == Vec2{0, 0})) rt->SetAnchors({0, 0}, {0, 0});
    if (!(rt->pivot() == Vec2{0.5f, 0.5f})) rt->SetPivot({0.5f, 0.5f});
    if (!(rt->sizeDelta() == size)) rt->SetSizeDelta(size);
    // The overlay's world is screen pixels (y up); a camera canvas lies at the plane distance, in world units.
    Vec3 pos{area.width / 2, area.height / 2, 0};
    float unit = scaleFactor_;
    if (onCamera) {
        Affine toWorld = CameraWorldToScreen(*camera_).Inverse();
        const Vec2 mid = area.center();
        pos = toWorld.Apply({mid.x, mid.y, 0});
        pos.z = CameraPosition(*camera_).z + planeDistance_;
        // toWorld.a is world units per pixel: factor 2 at 100 pixels per unit gives a scale of
        // 0.02.
        unit = scaleFactor_ * std::fabs(toWorld.a);
    }
    if (!(rt->localPosition() == pos)) rt->SetLocalPosition(pos);
    if (!(rt->localScale() == Vec3{unit, unit, 1})) rt->SetLocalScale({unit, unit, 1});
    if (rt->localRotationZ() != 0) rt->SetLocalRotationZ(0);
}

void Canvas::Draw(Renderer& r) {
    if (!isActiveAndEnabled()) return;
    RefreshRoot();
    Walk w;
    w.canvas = this;
    w.toScreen = worldToScreen();
    w.renderer = &r;
    w.Visit(gameObject(), 1.f, true);
}

// Walks a subtree that may still sit under an inactive holder. False means that time ran out or
// snapshot room is still lacking, so the subtree is not fully prepared.
bool Canvas::Prepare(GameObject& subtree, Renderer& target, std::chrono::steady_clock::time_point until) {
    RefreshRoot();
    // The walk keeps only a raw pointer to this renderer, so it must live until Visit returns.
    auto preparing = MakePreparingRenderer(target);
    Walk w;
    w.canvas = this;
    w.toScreen = worldToScreen();
    w.renderer = preparing.get();
    w.preparing = true;
    w.until = until;
    w.Visit(&subtree, 1.f, true);
    return !w.unfinished;
}

void Canvas::Raycast(Vec2 screen, std::vector<Graphic*>& hits) {
    if (!isActiveAndEnabled()) return;
    RefreshRoot();
    // Collected apart from `hits` so that only this canvas's graphics are reversed: A then B drawn
    // here is appended as B, A after the entries already there.
    std::vector<Graphic*> found;
    Walk w;
    w.canvas = this;
    w.toScreen = worldToScreen();
    w.point = screen;
    w.hits = &found;
    w.Visit(gameObject(), 1.f, true);
    hits.insert(hits.end(), found.rbegin(), found.rend());  // last drawn is top-most
}

std::vector<Canvas*> Canvas::ByDrawOrderTopFirst() {
    std::vector<Canvas*> v;
    for (Canvas* c : Enabled())
        if (c->drawsOwnPass()) v.push_back(c);
    // Draw order: by key, equal keys in enabling order (the order their passes were added).
    std::stable_sort(v.begin(), v.end(), [](Canvas* a, Canvas* b) { return a->sortKey() < b->sortKey(); });
    // Reversing after an ascending stable sort also flips ties: of two equal keys, the canvas
    // enabled later comes first, as it is drawn last.
    std::reverse(v.begin(), v.end());
    return v;
}

}  // namespace engine::ui
