// One offscreen 720 x 1280 frame of the widget demo loaded up to ~150 sprites and 30 labels, with the
// software renderer: update only, draw only and the whole frame. Reference: the same number of plain
// texture copies sent straight to the backend, so the ratio shows what the scene walk and UI add.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/DemoScene.h"
#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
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

// Reference: clear, then as many plain copies of 70 px blocks and label-sized textures as the demo
// draws, straight to the backend.
void BM_ReferencePlainCopies(benchmark::State& state) {
    Counts c = BuildLoadedDemo();
    ResetWorld();
    Renderer& r = RenderSystem::renderer();
    SpritePtr block = Sprites::Block(0);
    auto label = Texture::Create(PixelImage{120, 40, std::vector<std::uint8_t>(120 * 40 * 4, 200)});
    for (auto _ : state) {
        r.Clear(Color::Hex(0x16213E));
        for (int i = 0; i < c.sprites; ++i)
            r.DrawTexture(*block->texture, &block->rect, {float(40 + (i % 9) * 70), float(100 + (i / 9) * 60), 70, 70});
        for (int i = 0; i < c.labels; ++i)
            r.DrawTexture(*label, nullptr, {float(60 + (i % 5) * 120), float(700 + (i / 5) * 50), 120, 40});
        r.Present();
    }
    Report(state, c);
    RenderSystem::Shutdown();
}

#define BP_MEDIAN(b) BENCHMARK(b)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true)
BP_MEDIAN(BM_DemoUpdateOnly);
BP_MEDIAN(BM_DemoDrawOnly);
BP_MEDIAN(BM_DemoWholeFrame);
BP_MEDIAN(BM_DemoWholeFrameScrolling);
BP_MEDIAN(BM_ReferencePlainCopies);

}  // namespace
