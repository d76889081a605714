/*
 * Builds interface objects in code: the rect helpers create a game object under a parent and set
 * its anchors, while the panel, bar and label helpers add components to a rect already made. Both
 * canvas makers share one scaler setup and then choose how the canvas is rendered. Panel sprites
 * are drawn once into function-local caches that are never emptied, so each distinct key keeps its
 * sprite for the program's life.
 */
#include "engine/ui/UiKit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/Sprites.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Slider.h"

namespace engine::ui::kit {

RectTransform* Box(const std::string& name, Transform* parent, float x, float y, float w, float h) {
    auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta({w, h});
    // Anchored positions run y up, so the downward y is negated: y = 40 puts the box 40 units
    // below the parent's top edge.
    rt->SetAnchoredPosition({x, -y});
    return rt;
}

RectTransform* Centered(const std::string& name, Transform* parent, float x, float y, float w, float h) {
    auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
}

namespace {
Canvas* ReferenceCanvas(const std::string& name, Transform* parent) {
    auto* go = GameObject::CreateWith<RectTransform>(name, parent);
    auto* canvas = go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({720, 1280});
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    return canvas;
}
}  // namespace

Canvas* OverlayCanvas(const std::string& name, Transform* parent, int sortingOrder) {
    Canvas* canvas = ReferenceCanvas(name, parent);
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
}

Canvas* CameraCanvas(const std::string& name, Camera* camera) {
    Canvas* canvas = ReferenceCanvas(name, nullptr);
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(10);
    return canvas;
}

RectTransform* Fill(const std::string& name, Transform* parent) {
    auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
    rt->StretchToParent();
    return rt;
}

RectTransform* ReferenceColumn(const std::string& name, Transform* parent) {
    auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>(name, parent)->transform());
    rt->SetAnchors({0.5f, 0}, {0.5f, 1});
    rt->SetPivot({0.5f, 0.5f});
    // Both anchors have x = 0.5, so 720 is the full width; in y they are 0 and 1, so a delta of 0
    // keeps the parent's height.
    rt->SetSizeDelta({720, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

SpritePtr PanelSprite(int w, int h, float radius, unsigned rgb, float alpha) {
    static std::map<std::tuple<int, int, float, unsigned, float>, SpritePtr> cache;
    // Floats are matched exactly, so a radius or alpha that is animated would add an entry for
    // every value it takes.
    auto key = std::make_tuple(w, h, radius, rgb, alpha);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto s = Sprite::FromTexture(fmt::format("panel_{}x{}_{:06X}_{}", w, h, rgb, alpha),
                                 Texture::Create(RoundedRectImage(w, h, radius, Color::Hex(rgb, alpha))));
    cache[key] = s;
    return s;
}

namespace {
// A panel as fills around its four corners: one small texture serves every panel of a radius and colour
// whatever its size. One too narrow for its corners side by side keeps its own width and is drawn as
// its top and bottom rims.
SpritePtr FlatPanelSprite(int width, float radius, unsigned rgb, float alpha) {
    const int rim = std::max(1, static_cast<int>(std::ceil(radius)));
    // Radius 7.5 gives a rim of 8 and corners of 17: two rims and one middle pixel to stretch. A
    // width of 300 is clamped to 17 and shares its entry with other wide panels of that look; a
    // width of 10 keeps its own.
    const int corners = 2 * rim + 1, w = std::clamp(width, 1, corners);
    static std::map<std::tuple<int, float, unsigned, float>, SpritePtr> cache;
    auto key = std::make_tuple(w, radius, rgb, alpha);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Copied into a sprite of its own so that the borders and flat colour can be set before it is
    // cached.
    auto panel = std::make_shared<Sprite>(*Sprite::FromTexture(
        fmt::format("panel_{}_r{}_{:06X}_{}", w, radius, rgb, alpha),
        Texture::Create(RoundedRectImage(w, corners, radius, Color::Hex(rgb, alpha)))));
    panel->borderTop = panel->borderBottom = rim;
    if (w == corners) panel->borderLeft = panel->borderRight = rim;
    panel->flat = Color::Hex(rgb, alpha);
    cache[key] = panel;
    return panel;
}
}  // namespace

Image* PanelImage(RectTransform* rt, float radius, unsigned rgb, float alpha) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    // The width is read once, here, and cut to a whole number. Size rt first: a zero width picks
    // the one-pixel-wide sprite, and a later resize does not pick another.
    img->SetSprite(FlatPanelSprite(static_cast<int>(rt->size().x), radius, rgb, alpha));
    img->type = Image::Type::Sliced;
    return img;
}

Slider* ValueBar(RectTransform* rt, float radius, unsigned backRgb, unsigned fillRgb) {
    PanelImage(rt, radius, backRgb);
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    slider->SetInteractable(false);
    // The fill is a zero-sized child of the back until the slider, given it by SetFillRect,
    // stretches it.
    RectTransform* fill = Box("Fill", rt, 0, 0, 0, 0);
    auto* fillImg = fill->gameObject()->AddComponent<Image>();
    fillImg->SetColor(Color::Hex(fillRgb));
    fillImg->raycastTarget = false;
    slider->SetFillRect(fill);
    return slider;
}

Text* Label(RectTransform* rt, const std::string& text, int size, Color color, TextAnchor align) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(align);
    // Leaves pointer hits to whatever lies beneath, such as a button the label sits on.
    t->raycastTarget = false;
    return t;
}

}  // namespace engine::ui::kit
