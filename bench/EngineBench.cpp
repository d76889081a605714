// Frame cost of the core walks against the same arithmetic on plain arrays.
#include <benchmark/benchmark.h>

#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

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

void BuildFrameScene(int components, int routines) {
    World::Reset();
    for (int i = 0; i < components; ++i) {
        auto* go = GameObject::Create("c");
        auto* s = go->AddComponent<Spinner>();
        if (i < routines) s->StartRoutine(Wander(go->transform()));
    }
    Loop::Frame(1.f / 60);  // Starts run here, outside the timing
}

// One frame of 2,000 updating components, 200 of them running a routine.
void BM_Frame2000(benchmark::State& state) {
    BuildFrameScene(2000, 200);
    for (auto _ : state) Loop::Frame(1.f / 60);
    World::Reset();
}
BENCHMARK(BM_Frame2000)->Unit(benchmark::kMicrosecond);

// Reference: the same arithmetic in a plain array, no engine.
void BM_Frame2000Reference(benchmark::State& state) {
    std::vector<float> angles(2000);
    std::vector<Vec3> positions(200);
    for (auto _ : state) {
        for (auto& a : angles) {
            a += 0.5f;
            if (a > 360) a -= 360;
        }
        for (auto& p : positions) p = p + Vec3{0.01f, 0, 0};
        benchmark::DoNotOptimize(angles.data());
        benchmark::DoNotOptimize(positions.data());
    }
}
BENCHMARK(BM_Frame2000Reference)->Unit(benchmark::kMicrosecond);

}  // namespace
