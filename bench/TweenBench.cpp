// Frame cost of 200 running tweens of mixed kinds against the same number of hand-written eased writes.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"

using namespace engine;

namespace {

std::array<float, 50> values{};

// 50 each of: a yoyo move, a scale shake, a sequence (rotation, callback, path) and a plain value.
void Make200Tweens() {
    for (int i = 0; i < 50; ++i) {
        Transform* tr = GameObject::Create("t")->transform();
        Tween::Move(tr, {1, 2, 0}, 1000).SetLoops(-1, LoopType::Yoyo);
        Tween::ShakeScale(tr, 1000, 0.2f, 20);
        Tween seq = Tween::Sequence();
        seq.Append(Tween::LocalRotate(tr, 90, 1)).AppendCallback([] {}).Append(
            Tween::Path(tr, {{1, 1, 0}, {2, 0, 0}}, 1000));
        float* v = &values[i];
        Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1000).SetEase(Ease::InOutCubic);
    }
}

void BM_Tick200Tweens(benchmark::State& state) {
    ResetWorld();
    Make200Tweens();
    for (int i = 0; i < 120; ++i) {  // past the rotations, so the paths run too
        Time::BeginFrame(1.f / 60);
        Tween::Tick();
    }
    for (auto _ : state) {
        Time::BeginFrame(1e-6f);
        Tween::Tick();
    }
    state.counters["tweens"] = Tween::ActiveCount();
}
BENCHMARK(BM_Tick200Tweens);

// Reference: 200 eased world moves written directly through the transform.
void BM_Reference200Writes(benchmark::State& state) {
    ResetWorld();
    std::vector<Transform*> trs;
    for (int i = 0; i < 200; ++i) trs.push_back(GameObject::Create("t")->transform());
    float t = 0;
    for (auto _ : state) {
        t += 1e-6f;
        for (auto* tr : trs) tr->SetPosition(Lerp(Vec3{0, 0, 0}, Vec3{1, 2, 0}, Evaluate(Ease::OutQuad, t)));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Reference200Writes);

}  // namespace
