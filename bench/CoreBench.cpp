// Frame overhead of the engine core: idle components and waiting sequences.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"

using namespace Engine;

namespace {
// Update does a single increment, so the measured frame time is nearly all the world's own cost of
// reaching each component.
struct Idle : Component {
    int n = 0;
    void Update() override { ++n; }
};
struct Waiter : Component {};

// The flag is held by reference across the suspension, so the caller's bool has to outlive the
// waiting sequence.
Sequence WaitForever(const bool& flag) { co_await WaitUntil{[&flag] { return flag; }}; }
Sequence TickForever() {
    for (;;) co_await WaitForSeconds{1000};
}
} // namespace

static void BM_FrameWithIdleComponents(benchmark::State& state) {
    World w;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) w.CreateGameObject("idle")->AddComponent<Idle>();
    // Stepped once before timing, so first-frame work on the new components stays out of the
    // figure.
    w.Step(1 / 60.0f);
    for (auto _ : state) w.Step(1 / 60.0f);
    state.SetLabel("per frame");
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_FrameWithWaitingSequences(benchmark::State& state) {
    World w;
    const int count = static_cast<int>(state.range(0));
    bool never = false;
    auto* owner = w.CreateGameObject("owner")->AddComponent<Waiter>();
    // Odd indices poll a condition and even ones wait on a timer: an argument of 10000 gives 5000
    // of each.
    for (int i = 0; i < count; ++i) owner->StartSequence(i % 2 ? WaitForever(never) : TickForever());
    w.Step(1 / 60.0f);
    for (auto _ : state) w.Step(1 / 60.0f);
    state.SetLabel("per frame");
}
BENCHMARK(BM_FrameWithWaitingSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_InstantiateSubtree(benchmark::State& state) {
    World w;
    auto* root = w.CreateGameObject("root");
    for (int i = 0; i < 20; ++i) w.CreateGameObject("part", &root->transform());
    for (auto _ : state) {
        // Each pass copies 21 objects, the root and its 20 parts, and destroys them again so the
        // world doesn't grow.
        auto* copy = w.Instantiate(*root);
        w.DestroyImmediate(copy);
        w.Step(0);
    }
}
BENCHMARK(BM_InstantiateSubtree)->Unit(benchmark::kMicrosecond);
