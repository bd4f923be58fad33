// The store's logic per frame with many shoppers, and the bot-played store's
// speed against real time. Both use the store built in code with the shipped tuning.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/AutoplayBot.h"
#include "characters/CharacterMover.h"
#include "characters/Customer.h"
#include "frame/GameSettings.h"
#include "frame/GameState.h"
#include "platform/PlatformServices.h"
#include "platform/core/Content.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/render/RenderSystem.h"
#include "store/DemoStore.h"
#include "store/Rack.h"
#include "store/Shop.h"

namespace {

using namespace Brindlex::Gameplay;

struct BenchWorld {
    std::unique_ptr<Engine::World> world;
    Brindlex::Gameplay::DemoStore store;
    explicit BenchWorld(const Brindlex::Gameplay::DemoStoreLayout& layout) {
        Engine::Resources::SetRoot(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content");
        Brindlex::Settings::GameSettings::ResetInstance();
        Engine::PreferenceStore::Set(std::make_shared<Engine::MemoryPreferenceStore>());
        Engine::Random::initState(99);
        world = std::make_unique<Engine::World>();
        Engine::PlatformServices::Install(*world);
        store = Brindlex::Gameplay::DemoStore::Build(*world, layout);
    }
    ~BenchWorld() {
        world.reset();
        Brindlex::Settings::GameSettings::ResetInstance();
        Engine::PreferenceStore::Set(nullptr);
    }
    size_t Shoppers() const { return world->FindObjectsOfType<Customer>().size(); }
};

// A stress store: one rack per shopper wanted, restocked off the clock before it runs
// out, the round running. The first crowd is spread over the floor, as in a store
// that has been open a while (one wave from the door would walk in together);
// newcomers step out anywhere along the pavement, as a street delivers them (a
// batch dropped on one spot would walk in lockstep, one body on top of the next).
struct StressStore {
    int shoppers;
    Brindlex::Gameplay::DemoStoreLayout layout;
    std::unique_ptr<BenchWorld> w;
    Engine::Random street{7};

    static Brindlex::Gameplay::DemoStoreLayout LayoutFor(int shoppers) {
        Brindlex::Gameplay::DemoStoreLayout l;
        l.rackColumns = std::max(3, static_cast<int>(std::ceil(std::sqrt(shoppers))));
        l.rackRows = std::max(2, (shoppers + l.rackColumns - 1) / l.rackColumns);
        l.slotsPerRack = 12;
        l.spawner = false;
        return l;
    }
    explicit StressStore(int n) : shoppers(n), layout(LayoutFor(n)), w(std::make_unique<BenchWorld>(layout)) {
        w->store.state->StartRound();
        for (int i = 0; i < shoppers; ++i) SpawnOnTheFloor();
    }
    void Spawn(const Engine::Vector3& at) {
        auto* g = w->world->Instantiate(*w->store.shopperTemplate, &w->store.shop->transform());
        g->transform().setPosition(at);
    }
    void SpawnOnTheFloor() {
        const Engine::Vector3 half = w->store.floorSize * 0.5f;
        const Engine::Vector3 p(street.range(-half.x + 1, half.x - 1), 0,
                                w->store.floorCenter.z + street.range(-half.z + 4, half.z - 1));
        Engine::NavMeshHit hit;
        if (Engine::NavMesh::Of(*w->world).SamplePosition(p, hit, 3)) Spawn(hit.position);
    }
    // Leavers are replaced at the street, and racks running low are refilled.
    void TopUp() {
        for (size_t n = w->Shoppers(); n < static_cast<size_t>(shoppers); ++n)
            Spawn(w->store.shop->RandomSpawnPoint() + Engine::Vector3(street.range(-2.5f, 2.5f), 0, street.range(-0.6f, 0.6f)));
        for (auto& rack : w->store.shop->racks)
            if (rack && rack->ItemsLeft() < layout.slotsPerRack / 2) rack->InstantReplenish();
    }
    int Walking() const {
        int n = 0;
        for (auto* c : w->world->FindObjectsOfType<Customer>()) n += c->Mover() && c->Mover()->isWalking();
        return n;
    }
    void Step() { w->world->Step(1.0f / 60.0f); }
    void Report(benchmark::State& st, int walkingSeen, int frames) const {
        st.counters["shoppers"] = static_cast<double>(w->Shoppers());
        st.counters["racks"] = static_cast<double>(layout.rackColumns * layout.rackRows);
        st.counters["walking_pct"] = frames > 0 ? 100.0 * walkingSeen / (static_cast<double>(frames) * shoppers) : 0;
    }
};

// The busy store as it runs for hours: one cash desk sets the pace, so most of
// the crowd stands at its rack or in line while a few walk in and out. Timing
// starts once the first crowd has reached its racks.
void BM_StoreFrame(benchmark::State& st) {
    StressStore s(static_cast<int>(st.range(0)));
    for (int i = 0; i < 240 * 60; ++i) {  // at most four game minutes to settle
        s.Step();
        if (i % 30 == 0) {
            s.TopUp();
            if (i > 60 && s.Walking() * 20 < s.shoppers) break;  // under 5 % still walking
        }
    }
    int frame = 0, walkingSeen = 0, sampled = 0;
    for (auto _ : st) {
        s.Step();
        if (++frame % 30 == 0) {
            st.PauseTiming();
            walkingSeen += s.Walking();
            ++sampled;
            s.TopUp();
            st.ResumeTiming();
        }
    }
    s.Report(st, walkingSeen, sampled);
}
BENCHMARK(BM_StoreFrame)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The crowd on the move: every shopper walking to its rack. Whoever arrives is
// taken off the floor and a newcomer is put down somewhere else.
void BM_StoreCrowdWalking(benchmark::State& st) {
    StressStore s(static_cast<int>(st.range(0)));
    for (int i = 0; i < 30; ++i) s.Step();  // paths come back a frame after they are asked for
    int frame = 0, walkingSeen = 0, sampled = 0;
    for (auto _ : st) {
        s.Step();
        if (++frame % 30 == 0) {
            st.PauseTiming();
            std::vector<Engine::GameObject*> arrived;
            for (auto* c : s.w->world->FindObjectsOfType<Customer>())
                if (!c->Mover() || !c->Mover()->isWalking()) arrived.push_back(&c->gameObject());
            walkingSeen += s.shoppers - static_cast<int>(arrived.size());
            ++sampled;
            for (auto* g : arrived) s.w->world->DestroyImmediate(g);
            for (size_t n = 0; n < arrived.size(); ++n) s.SpawnOnTheFloor();
            s.Step();  // their paths
            st.ResumeTiming();
        }
    }
    s.Report(st, walkingSeen, sampled);
}
BENCHMARK(BM_StoreCrowdWalking)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Ten game minutes of the bot-played store per iteration, as fast as it goes.
void BM_BotPlayedStore(benchmark::State& st) {
    double game = 0, wall = 0;
    for (auto _ : st) {
        BenchWorld w(Brindlex::Gameplay::DemoStoreLayout{});
        App::AutoplayBot bot(*w.world);
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 600 * 60; ++i) {
            bot.Tick();
            w.world->Step(1.0f / 60.0f);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += 600;
    }
    st.counters["x_real_time"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_BotPlayedStore)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
