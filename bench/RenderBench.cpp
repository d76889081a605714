// One offscreen 720 x 1280 frame of the widget demo loaded up to ~150 sprites and 30 labels, with the
// software renderer: update only, draw only and the whole frame. Reference: the frame's own backend
// calls replayed straight to the backend, so the ratio shows what the scene walk and UI add.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <memory>
#include <vector>

#include "app/DemoScene.h"
#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

[[maybe_unused]] const bool dummyVideo = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

struct Counts {
    int sprites = 0, labels = 0;
};

Counts BuildLoadedDemo() {
    ResetWorld();
    Screen::Reset();
    RenderSystem::Install(MakeOffscreenRenderer(Screen::width(), Screen::height()));
    demo::BuildDemo({.extraSprites = 60, .extraLabels = 14});
    // Starts, first layouts and text composition happen outside the timing.
    for (int i = 0; i < 3; ++i) Loop::Frame(1.f / 60);
    Counts c;
    c.sprites = static_cast<int>(SpriteRenderer::all().size());
    for (ui::Text* t : FindObjectsOfType<ui::Text>()) c.labels += !t->text().empty();
    return c;
}

void Report(benchmark::State& state, const Counts& c) {
    state.counters["sprites"] = c.sprites;
    state.counters["labels"] = c.labels;
}

void BM_DemoUpdateOnly(benchmark::State& state) {
    Counts c = BuildLoadedDemo();
    RenderSystem::SetEnabled(false);
    for (auto _ : state) Loop::Frame(1.f / 60);
    RenderSystem::SetEnabled(true);
    Report(state, c);
    ResetWorld();
    RenderSystem::Shutdown();
}

void BM_DemoDrawOnly(benchmark::State& state) {
    Counts c = BuildLoadedDemo();
    for (auto _ : state) RenderSystem::RenderFrame();
    Report(state, c);
    ResetWorld();
    RenderSystem::Shutdown();
}

void BM_DemoWholeFrame(benchmark::State& state) {
    Counts c = BuildLoadedDemo();
    for (auto _ : state) Loop::Frame(1.f / 60);
    Report(state, c);
    ResetWorld();
    RenderSystem::Shutdown();
}

// The list scrolling by a row every frame: rows change index, so their labels are laid out again.
void BM_DemoWholeFrameScrolling(benchmark::State& state) {
    Counts c = BuildLoadedDemo();
    auto* list = GameObject::Find("Viewport")->GetComponent<ui::ScrollView>();
    int row = 0;
    for (auto _ : state) {
        list->ScrollToIndex(row = (row + 1) % 90);
        Loop::Frame(1.f / 60);
    }
    Report(state, c);
    ResetWorld();
    RenderSystem::Shutdown();
}

// Records what a frame asks of the backend while passing it on, so the same calls can be replayed.
class Recorder final : public Renderer {
public:
    explicit Recorder(std::unique_ptr<Renderer> inner) : inner_(std::move(inner)) {}
    void Replay() {
        for (auto& op : ops_) op(*inner_);
    }
    void Record(bool on) { recording_ = on; }

    const char* name() const override { return "recorder"; }
    bool drawsPixels() const override { return true; }
    void SetLogicalSize(int width, int height) override { inner_->SetLogicalSize(width, height); }
    int logicalWidth() const override { return inner_->logicalWidth(); }
    int logicalHeight() const override { return inner_->logicalHeight(); }
    void Clear(Color c) override { Do([=](Renderer& r) { r.Clear(c); }); }
    void FillRect(const Rect& rect, Color c) override { Do([=](Renderer& r) { r.FillRect(rect, c); }); }
    void DrawTexture(const Texture& t, const IntRect* src, const Rect& dst, float rot, Color tint,
                     std::uint8_t flip) override {
        std::optional<IntRect> s = src ? std::optional(*src) : std::nullopt;
        Do([=, &t](Renderer& r) { r.DrawTexture(t, s ? &*s : nullptr, dst, rot, tint, flip); });
    }
    void DrawGeometry(const Texture* t, std::span<const Vertex> v, std::span<const int> i) override {
        Do([t, v = std::vector(v.begin(), v.end()), i = std::vector(i.begin(), i.end())](Renderer& r) {
            r.DrawGeometry(t, v, i);
        });
    }
    void Present() override { Do([](Renderer& r) { r.Present(); }); }
    bool ReadPixels(PixelImage& out) override { return inner_->ReadPixels(out); }

protected:
    // Clips arrive intersected already: one level on the inner backend gives the same clip.
    void ApplyClip(const IntRect* clip) override {
        std::optional<IntRect> c = clip ? std::optional(*clip) : std::nullopt;
        Do([c](Renderer& r) {
            while (r.hasClip()) r.PopClip();
            if (c) r.PushClip({float(c->x), float(c->y), float(c->w), float(c->h)});
        });
    }

private:
    template <class F>
    void Do(F op) {
        op(*inner_);
        if (recording_) ops_.emplace_back(std::move(op));
    }
    std::unique_ptr<Renderer> inner_;
    std::vector<std::function<void(Renderer&)>> ops_;
    bool recording_ = false;
};

// Reference, a lower bound for the draw: the very backend calls of one demo frame (its glyph
// textures, images, fills and clips), replayed straight to the backend without the scene walk.
void BM_ReferenceReplayedFrame(benchmark::State& state) {
    Counts c = BuildLoadedDemo();
    auto recorder = std::make_unique<Recorder>(MakeOffscreenRenderer(Screen::width(), Screen::height()));
    Recorder* rec = recorder.get();
    RenderSystem::Install(std::move(recorder));
    for (int i = 0; i < 3; ++i) Loop::Frame(1.f / 60);  // uploads and baked copies settle
    RenderSystem::SetEnabled(false);
    Loop::Frame(1.f / 60);  // the updates of the recorded frame
    RenderSystem::SetEnabled(true);
    rec->Record(true);
    RenderSystem::RenderFrame();
    rec->Record(false);
    for (auto _ : state) rec->Replay();
    Report(state, c);
    ResetWorld();
    RenderSystem::Shutdown();
}

#define BP_MEDIAN(b) BENCHMARK(b)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true)
BP_MEDIAN(BM_DemoUpdateOnly);
BP_MEDIAN(BM_DemoDrawOnly);
BP_MEDIAN(BM_DemoWholeFrame);
BP_MEDIAN(BM_DemoWholeFrameScrolling);
BP_MEDIAN(BM_ReferenceReplayedFrame);

}  // namespace
