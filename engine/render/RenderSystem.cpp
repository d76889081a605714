/*
 * Keeps the draw passes and the current backend in one shared State and draws a frame from them in
 * the loop's render phase. Adding, removing or re-keying a pass edits `passes` and marks the order
 * stale; DrawPasses then sorts a copy into `order` and walks that, so a pass may edit the list
 * while it draws. RenderFrame and SaveScreenshot both go through DrawPasses before presenting, and
 * `drawing` stops either from starting inside the other.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/render/BackdropRenderer.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
struct Pass {
    RenderPassId id;
    double key;
    std::uint64_t seq;  // registration order breaks ties
    RenderSystem::PassFn draw;
    // Tells a walk in progress to skip the pass, which `order` still holds.
    bool removed = false;
    bool clears = false;
};

struct State {
    std::unique_ptr<Renderer> renderer = MakeNullRenderer();
    std::vector<std::shared_ptr<Pass>> passes;
    std::vector<std::shared_ptr<Pass>> order;  // shared: a pass removed while drawing stays alive till done
    bool orderDirty = true;
    bool hooked = false;
    bool enabled = true;
    bool drawing = false;
    RenderPassId nextId = 1;
    std::uint64_t nextSeq = 1;
    Color clear = Color::Hex(0x16213E);
    int frames = 0;
    int lastW = 0, lastH = 0;
};

State& S() {
    static State s;
    return s;
}

void Hook() {
    // A second phase would render every frame twice.
    if (S().hooked) return;
    S().hooked = true;
    Loop::AddPhase(LoopPhase::Render, [] {
        if (S().enabled) RenderSystem::RenderFrame();
    });
}

void SyncSize(Renderer& r) {
    // The backend's own size is compared too, since it can differ while the screen has not
    // changed.
    if (S().lastW != Screen::width() || S().lastH != Screen::height() || r.logicalWidth() != Screen::width() ||
        r.logicalHeight() != Screen::height()) {
        r.SetLogicalSize(Screen::width(), Screen::height());
        S().lastW = Screen::width();
        S().lastH = Screen::height();
    }
}

void DrawPasses(Renderer& r) {
    State& s = S();
    SyncSize(r);
    if (s.orderDirty) {
        s.order = s.passes;
        std::stable_sort(s.order.begin(), s.order.end(), [](const auto& a, const auto& b) {
            return a->key != b->key ? a->key < b->key : a->seq < b->seq;
        });
        s.orderDirty = false;
    }
    // Only the front pass can spare the clear; passes ahead of a later one would draw over old
    // pixels.
    if (s.order.empty() || !s.order.front()->clears) r.Clear(s.clear);
    // Passes added while drawing wait for the next frame; removed ones stop at once. `order` is only
    // rebuilt above, so it keeps every pass of this frame alive while it is walked.
    s.drawing = true;
    for (std::size_t i = 0; i < s.order.size(); ++i) {
        Pass& p = *s.order[i];
        if (p.removed) continue;
        // Clips a pass leaves pushed are popped afterwards, or they would cut off the passes that
        // follow.
        p.draw(r);
        while (r.hasClip()) r.PopClip();
    }
    s.drawing = false;
}
}  // namespace

void RenderSystem::Install(std::unique_ptr<Renderer> renderer) {
    Hook();
    if (!renderer) renderer = MakeNullRenderer();
    S().renderer = renderer->drawsPixels() ? std::make_unique<BackdropRenderer>(std::move(renderer)) : std::move(renderer);
    // Makes SyncSize set the size on the new backend even if the screen is unchanged.
    S().lastW = S().lastH = 0;
    SyncSize(*S().renderer);
}

Renderer& RenderSystem::renderer() { return *S().renderer; }

// The passes and the phase hook stay, so a later Install draws the same passes again.
void RenderSystem::Shutdown() { S().renderer = MakeNullRenderer(); }

RenderPassId RenderSystem::AddPass(double sortKey, PassFn draw) {
    Hook();
    State& s = S();
    s.passes.push_back(std::make_shared<Pass>(Pass{s.nextId++, sortKey, s.nextSeq++, std::move(draw)}));
    s.orderDirty = true;
    return s.passes.back()->id;
}

void RenderSystem::RemovePass(RenderPassId id) {
    State& s = S();
    auto it = std::find_if(s.passes.begin(), s.passes.end(), [id](const auto& p) { return p->id == id; });
    if (it == s.passes.end()) return;
    (*it)->removed = true;
    // Drops this list's reference only; `order` keeps the pass and its function alive until the
    // next sort.
    s.passes.erase(it);
    s.orderDirty = true;
}

void RenderSystem::SetPassKey(RenderPassId id, double sortKey) {
    for (auto& p : S().passes)
        if (p->id == id && p->key != sortKey) {
            p->key = sortKey;
            S().orderDirty = true;
        }
}

// The order stays valid, as this flag plays no part in sorting.
void RenderSystem::SetPassClearsFrame(RenderPassId id, bool clears) {
    for (auto& p : S().passes)
        if (p->id == id) p->clears = clears;
}

Color RenderSystem::clearColor() { return S().clear; }
void RenderSystem::SetClearColor(Color c) { S().clear = c; }

void RenderSystem::RenderFrame() {
    if (S().drawing) return;
    Renderer& r = *S().renderer;
    // The null backend runs no pass, but its frames are still presented and counted.
    if (r.drawsPixels()) DrawPasses(r);
    r.Present();
    ++S().frames;
}

void RenderSystem::SetEnabled(bool enabled) {
    Hook();
    S().enabled = enabled;
}

int RenderSystem::framesRendered() { return S().frames; }

bool RenderSystem::SaveScreenshot(const std::string& path) {
    if (S().drawing) {
        LogF("screenshot {}: asked for while a frame is being drawn", path);
        return false;
    }
    if (!S().renderer->drawsPixels()) {
        // Headless runs draw nothing until a frame is asked for; from then on they draw offscreen.
        auto offscreen = MakeOffscreenRenderer(Screen::width(), Screen::height());
        if (!offscreen) {
            LogF("screenshot {}: no frame to save with the {} renderer", path, S().renderer->name());
            return false;
        }
        Log("render: drawing offscreen from now on, for screenshots");
        Install(std::move(offscreen));
    }
    // Fetched only now, because Install above replaces the backend and would leave an earlier
    // reference dangling.
    Renderer& r = *S().renderer;
    // Draw afresh and read before presenting: a presented window back buffer is undefined.
    DrawPasses(r);
    bool ok = r.SaveScreenshot(path);
    // `frames` is not raised, so framesRendered leaves screenshots out.
    r.Present();
    return ok;
}

}  // namespace engine
