// Per-frame cost of the tween phase with the store at its busiest: bills
// jumping, labels punching, shoppers turning, counters rolling.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

using namespace Engine;

namespace {

// n tweens of the kinds the game runs, each on its own object, looping for ever.
void populate(World& world, int n, std::vector<float>& counters) {
    counters.assign(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        GameObject* g = world.CreateGameObject("T");
        Transform& t = g->transform();
        const float d = 0.5f + 0.001f * static_cast<float>(i % 500);
        switch (i % 5) {
        case 0: Tweens::Move(t, {1, 0, 1}, d).SetLoops(-1, LoopType::Yoyo); break;
        case 1: Tweens::Jump(t, {2, 0, 0}, 1, 1, d).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart); break;
        case 2: Tweens::Scale(t, 1.2f, d).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo); break;
        case 3: Tweens::RotateToYaw(t, 180, d).SetLoops(-1, LoopType::Yoyo); break;
        case 4: {
            float* c = &counters[static_cast<size_t>(i)];
            Tweens::To<float>(*g, [c] { return *c; }, [c](const float& v) { *c = v; }, 100.0f, d).SetLoops(-1, LoopType::Yoyo);
            break;
        }
        }
    }
}

void BM_TweenPhase(benchmark::State& state) {
    World world;
    std::vector<float> counters;
    const int n = static_cast<int>(state.range(0));
    populate(world, n, counters);
    auto& m = TweenManager::Of(world);
    for (auto _ : state) m.Update(1.0f / 60, 1.0f / 60);
    state.counters["tweens"] = static_cast<double>(m.activeCount());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenPhase)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The whole frame (every phase, empty otherwise), so the tween share is seen in context.
void BM_WorldStepWithTweens(benchmark::State& state) {
    World world;
    std::vector<float> counters;
    populate(world, static_cast<int>(state.range(0)), counters);
    for (auto _ : state) world.Step(1.0f / 60);
}
BENCHMARK(BM_WorldStepWithTweens)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Churn: 40 short tweens started and 40 finished every frame (bills landing on the desk),
// on top of 2,000 long-running ones.
void BM_TweenChurn(benchmark::State& state) {
    World world;
    std::vector<float> counters;
    populate(world, 2000, counters);
    std::vector<GameObject*> bills;
    for (int i = 0; i < 40; ++i) bills.push_back(world.CreateGameObject("Bill"));
    for (auto _ : state) {
        for (auto* b : bills) Tweens::Jump(b->transform(), {0, 1, 0}, 1, 1, 1.0f / 60).SetEase(Ease::Linear);
        world.Step(1.0f / 60);
    }
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);

// Sequences: 500 four-step punch/scale/move sequences looping.
void BM_Sequences(benchmark::State& state) {
    World world;
    for (int i = 0; i < 500; ++i) {
        Transform& t = world.CreateGameObject("S")->transform();
        auto& s = Tweens::Sequence(world);
        s.Append(Tweens::Scale(t, 1.2f, 0.1f)).Append(Tweens::Scale(t, 1.0f, 0.15f)).Join(Tweens::LocalMoveY(t, 1, 0.3f)).AppendInterval(0.2f);
        s.SetLoops(-1);
    }
    auto& m = TweenManager::Of(world);
    for (auto _ : state) m.Update(1.0f / 60, 1.0f / 60);
}
BENCHMARK(BM_Sequences)->Unit(benchmark::kMicrosecond);

} // namespace
