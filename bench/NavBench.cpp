// Navigation costs on a store-sized floor: 30 x 40 units with 40 racks.
//   boutique_bench --benchmark_filter=Nav
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Floor.h"
#include "platform/physics/Rigidbody.h"

using namespace Engine;

namespace {

constexpr float kFrame = 1 / 60.0f;

// The store as a scene: one floor, racks of 2 x 0.8 in 5 columns and 8 rows.
void buildStore(World& w) {
    auto* floor = w.CreateGameObject("Floor");
    // Centred at (15, 20) with a size of 30 x 40, the floor covers x 0 to 30 and z 0 to 40, the
    // same ranges the random points are drawn from.
    floor->transform().setPosition({15, 0, 20});
    auto* f = floor->AddComponent<Floor>();
    f->size = {30, 0.1f, 40};
    // Half the 0.1 thickness below the origin, which puts the walking surface at y = 0.
    f->center = {0, -0.05f, 0};
    for (int col = 0; col < 5; ++col)
        for (int row = 0; row < 8; ++row) {
            auto* rack = w.CreateGameObject("Rack");
            // Columns stand at x = 4, 9.5, 15, 20.5 and 26, rows at z = 5 to 33 in steps of 4.
            // With 2 x 0.8 racks this leaves aisles 3.5 wide between columns and 3.2 between rows.
            rack->transform().setPosition({4 + col * 5.5f, 0, 5 + row * 4.0f});
            auto* b = rack->AddComponent<BoxCollider>();
            b->size = {2, 2, 0.8f};
            b->center = {0, 1, 0};
        }
    auto* nav = w.CreateGameObject("Nav")->AddComponent<NavMeshSurface>();
    // The mesh is built by hand once the floor and all racks exist, so callers can sample it as
    // soon as this function returns.
    nav->buildOnLoad = false;
    nav->BuildNavMesh();
}

// Draws points over the whole floor until one lies within 0.5 of the mesh, and returns the snapped
// position rather than the drawn one. It needs a built mesh: with nothing to hit, the loop would
// not end.
Vector3 randomWalkable(World& w, Random& rng) {
    NavMeshHit hit;
    for (;;) {
        Vector3 p(rng.range(0.0f, 30.0f), 0, rng.range(0.0f, 40.0f));
        if (NavMesh::Of(w).SamplePosition(p, hit, 0.5f)) return hit.position;
    }
}

// Walks from path to path of a shared pool, or asks for a new one on arrival.
struct Wanderer : Component {
    // Pool and generator belong to the Crowd, are shared by all its wanderers and must be set
    // before the first Update.
    const std::vector<NavMeshPath>* pool = nullptr;
    Random* rng = nullptr;
    bool ask = false;
    size_t next = 0;
    void Update() override {
        auto* agent = GetComponent<NavAgent>();
        // Nothing to do while a query is pending or a path is still being walked; an agent with no
        // path, or at the end of one, gets its next below.
        if (agent->pathPending() || (agent->hasPath() && !agent->reachedEndOfPath())) return;
        if (ask) {
            agent->SetDestination({rng->range(0.0f, 30.0f), 0, rng->range(0.0f, 40.0f)});
        } else {
            // The index wraps round the pool, which must not be empty: with 200 paths, the agent
            // that starts at 205 takes path 5, then 6.
            const NavMeshPath& p = (*pool)[next++ % pool->size()];
            // A ready path rarely starts where the last one ended, so the agent is moved to its
            // first corner before following it.
            transform().setPosition(p.corners.front());
            agent->SetPath(p);
        }
    }
};

// Wanderers keep pointers to this object's pool and generator, so a Crowd has to stay where it was
// constructed.
struct Crowd {
    World world;
    Random rng{7};
    std::vector<NavMeshPath> pool;

    Crowd(int agents, bool ask, bool bodies) {
        buildStore(world);
        for (int i = 0; i < 256; ++i) {
            NavMeshPath p;
            // Only pairs with a path are kept, so the pool can hold fewer than 256.
            if (NavMesh::Of(world).CalculatePath(randomWalkable(world, rng), randomWalkable(world, rng), p)) pool.push_back(p);
        }
        for (int i = 0; i < agents; ++i) {
            auto* o = world.CreateGameObject("Shopper");
            o->transform().setPosition(randomWalkable(world, rng));
            if (bodies) {
                o->AddComponent<Rigidbody>()->isKinematic = true;
                auto* c = o->AddComponent<CapsuleCollider>();
                c->radius = 0.3f;
                c->height = 1.8f;
                // Half the height of 1.8, so the capsule's bottom rests at the agent's origin.
                c->center = {0, 0.9f, 0};
            }
            auto* a = o->AddComponent<NavAgent>();
            a->speed = 2.5f;
            auto* wdr = o->AddComponent<Wanderer>();
            wdr->pool = &pool;
            wdr->rng = &rng;
            wdr->ask = ask;
            // Staggered starts spread the agents over the pool instead of sending them all along
            // the same path.
            wdr->next = static_cast<size_t>(i);
        }
        // 120 frames are two seconds of game time, run before the timed loop.
        for (int i = 0; i < 120; ++i) world.Step(kFrame);  // everyone under way
    }
};

// The crowd is built outside the timed loop, so one iteration is exactly one world step with all
// agents in it.
void runFrames(benchmark::State& state, bool ask, bool bodies) {
    Crowd crowd(static_cast<int>(state.range(0)), ask, bodies);
    for (auto _ : state) crowd.world.Step(kFrame);
    state.counters["agents"] = static_cast<double>(state.range(0));
}

// Agents following ready paths: the per-frame walking cost.
void BM_NavAgentsFollowPaths(benchmark::State& state) { runFrames(state, false, false); }
BENCHMARK(BM_NavAgentsFollowPaths)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same with a kinematic body and capsule each (what shoppers carry for triggers).
void BM_NavAgentsWithBodiesFollowPaths(benchmark::State& state) { runFrames(state, false, true); }
BENCHMARK(BM_NavAgentsWithBodiesFollowPaths)->Arg(1000)->Unit(benchmark::kMillisecond);

// Agents that ask for a new path on arrival (the path queries land on later frames).
void BM_NavAgentsRepathOnArrival(benchmark::State& state) { runFrames(state, true, false); }
BENCHMARK(BM_NavAgentsRepathOnArrival)->Arg(1000)->Unit(benchmark::kMillisecond);

// 10,000 path queries between random walkable points.
void BM_NavPathQueries(benchmark::State& state) {
    World w;
    buildStore(w);
    Random rng(11);
    std::vector<std::pair<Vector3, Vector3>> ends;
    // End points are drawn up front, which keeps the sampling out of the query time.
    for (int i = 0; i < 10000; ++i) ends.emplace_back(randomWalkable(w, rng), randomWalkable(w, rng));
    NavMesh& nav = NavMesh::Of(w);
    size_t found = 0;
    for (auto _ : state) {
        for (auto& [a, b] : ends) {
            // A fresh path for each query, so the cost of filling its corners from empty is part
            // of the figure.
            NavMeshPath p;
            found += nav.CalculatePath(a, b, p);
            benchmark::DoNotOptimize(p.corners.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ends.size()));
    // Averaged over the passes: 3 passes finding 30,000 paths in total report 10,000.
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.counters["polys"] = nav.polygonCount();
}
BENCHMARK(BM_NavPathQueries)->Unit(benchmark::kMillisecond);

// Building the store's mesh (once per scene load).
void BM_NavBuildStoreMesh(benchmark::State& state) {
    World w;
    // This already builds the mesh once, so the timed passes measure rebuilding it on the same
    // surface.
    buildStore(w);
    auto* surface = w.FindObjectOfType<NavMeshSurface>();
    for (auto _ : state) benchmark::DoNotOptimize(surface->BuildNavMesh());
}
BENCHMARK(BM_NavBuildStoreMesh)->Unit(benchmark::kMillisecond);

} // namespace
