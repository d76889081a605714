// Frame cost of the core walks (updates, routines, tweens) against the same arithmetic on plain arrays.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"

using namespace engine;

namespace {

class Spinner : public Component {
public:
    float angle = 0;

protected:
    void Update() override {
        angle += 0.5f;
        if (angle > 360) angle -= 360;
    }
};

Routine Wander(Transform* t) {
    while (true) {
        co_await NextFrame();
        t->SetLocalPosition(t->localPosition() + Vec3{0.01f, 0, 0});
    }
}

void BuildFrameScene(int components, int routines, int tweens) {
    ResetWorld();
    for (int i = 0; i < components; ++i) {
        auto* go = GameObject::Create("c");
        auto* s = go->AddComponent<Spinner>();
        if (i < routines) s->StartRoutine(Wander(go->transform()));
        if (i < tweens)
            Tween::Scale(go->transform(), 1.2f, 0.8f).SetEase(Ease::InOutCubic).SetLoops(-1, LoopType::Yoyo);
    }
    Loop::Frame(1.f / 60);  // Starts run here, outside the timing
}

// One frame of 2,000 updating components, 200 of them running a routine and 200 a looping tween.
void BM_Frame2000(benchmark::State& state) {
    BuildFrameScene(2000, 200, 200);
    for (auto _ : state) Loop::Frame(1.f / 60);
    ResetWorld();
}
BENCHMARK(BM_Frame2000)->Unit(benchmark::kMicrosecond);

// Reference: the same arithmetic in a plain array, no engine.
void BM_Frame2000Reference(benchmark::State& state) {
    std::vector<float> angles(2000);
    std::vector<Vec3> positions(200);
    std::vector<float> scales(200, 1);
    float t = 0;
    for (auto _ : state) {
        t += 1.f / 60;
        for (auto& s : scales) s = 1 + 0.2f * Evaluate(Ease::InOutCubic, std::fmod(t, 0.8f) / 0.8f);
        for (auto& a : angles) {
            a += 0.5f;
            if (a > 360) a -= 360;
        }
        for (auto& p : positions) p = p + Vec3{0.01f, 0, 0};
        benchmark::DoNotOptimize(angles.data());
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(scales.data());
    }
}
BENCHMARK(BM_Frame2000Reference)->Unit(benchmark::kMicrosecond);

}  // namespace
