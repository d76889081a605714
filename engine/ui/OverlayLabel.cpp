#include "engine/ui/OverlayLabel.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace engine::ui {
namespace {

struct Item {
    std::string text;
    Vec2 pos;
    int size;
    Color color;
};

using Key = std::tuple<std::string, int, float, float, float, float>;

struct State {
    std::vector<Item> queue;
    int queuedFrame = -1;  // loop frame the queue belongs to
    std::map<Key, std::shared_ptr<Texture>> cache;
    std::map<Key, int> lastUsed;
    int frame = 0;
    RenderPassId pass = 0;
};

State& S() {
    static State s;
    static const ResetHook hook{[] { OverlayLabel::Reset(); }};
    return s;
}

void DrawAll(Renderer& r) {
    State& s = S();
    // Labels belong to the frame that queued them; a redraw of that frame (a screenshot) shows them again.
    if (s.queuedFrame != Time::frameCount()) s.queue.clear();
    ++s.frame;
    for (const Item& it : s.queue) {
        Key key{it.text, it.size, it.color.r, it.color.g, it.color.b, it.color.a};
        auto found = s.cache.find(key);
        if (found == s.cache.end()) {
            std::shared_ptr<Texture> tex;
            if (auto font = Font::Get(it.size)) {
                TextStyle style;
                style.pixelSize = it.size;
                style.horizontalOverflow = HorizontalWrapMode::Overflow;
                style.verticalOverflow = VerticalWrapMode::Overflow;
                auto layout = LayoutText(*font, ParseRichText(it.text, it.color, true), style, 0, 0);
                tex = ComposeText(*font, layout, style, std::max(1, layout.width), std::max(1, layout.height));
            }
            found = s.cache.emplace(key, tex).first;
        }
        s.lastUsed[key] = s.frame;
        if (const auto& tex = found->second)
            r.DrawTexture(*tex, nullptr, {it.pos.x, it.pos.y, float(tex->width()), float(tex->height())});
    }
    // A read-out that changes every frame must not grow the cache without end.
    for (auto it = s.lastUsed.begin(); it != s.lastUsed.end();) {
        if (s.frame - it->second > 2) {
            s.cache.erase(it->first);
            it = s.lastUsed.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

void OverlayLabel::Draw(const std::string& text, Vec2 position, int pixelSize, Color color) {
    State& s = S();
    if (!s.pass) s.pass = RenderSystem::AddPass(RenderSystem::kOverlayKey * 2, DrawAll);
    // Without a drawing backend nothing takes the queue: a new frame starts it afresh.
    if (s.queuedFrame != Time::frameCount()) s.queue.clear();
    s.queuedFrame = Time::frameCount();
    s.queue.push_back({text, position, pixelSize, color});
}

int OverlayLabel::pending() { return static_cast<int>(S().queue.size()); }

void OverlayLabel::Reset() {
    State& s = S();
    s.queue.clear();
    s.cache.clear();
    s.lastUsed.clear();
}

}  // namespace engine::ui
