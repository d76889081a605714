// 1,000 objects a round: made from a template and destroyed, against taken from and returned to the pool.
#include <benchmark/benchmark.h>

#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "framework/res/PoolManager.h"
#include "framework/res/ResManager.h"

using namespace TamoFramework;

namespace {

void RegisterBlock() {
    ResManager::Instance()->RegisterTemplate("Block", [](engine::GameObject& root) {
        root.AddComponent<PoolObject>();
        engine::GameObject::Create("shadow", root.transform());
    });
}

// Each round ends with one frame of 0.2 s, so recycled objects are old enough to be reused.
void BM_Unpooled1000(benchmark::State& state) {
    engine::ResetWorld();
    RegisterBlock();
    engine::GameObject* master = ResManager::Instance()->FindTemplate("Block");
    std::vector<engine::GameObject*> made(1000);
    for (auto _ : state) {
        for (auto& go : made) go = engine::Instantiate(master);
        for (auto* go : made) engine::Destroy(go);
        engine::Loop::Frame(0.2f);
    }
    engine::ResetWorld();
}
BENCHMARK(BM_Unpooled1000)->Unit(benchmark::kMicrosecond);

void BM_Pooled1000(benchmark::State& state) {
    engine::ResetWorld();
    RegisterBlock();
    PoolManager* pool = PoolManager::Instance();
    std::vector<engine::GameObject*> made(1000);
    for (auto _ : state) {
        for (auto& go : made) go = pool->CreateObject("Block", true, nullptr, "");
        for (auto* go : made) pool->Recycle(go);
        engine::Loop::Frame(0.2f);
    }
    engine::ResetWorld();
}
BENCHMARK(BM_Pooled1000)->Unit(benchmark::kMicrosecond);

}  // namespace
