/*
 * Feeds passers-by into a scene from one sequence that runs for the spawner's life. Each turn
 * takes a place in the map's wanderer count, creates one passer-by, then waits until the map has
 * room again. Start decides whether that sequence runs at all, and SpawnOne does the creating.
 */
#include "characters/CustomerSpawner.h"

#include <algorithm>

#include "characters/OverworldVisitors.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace Brindlex::Gameplay {

void CustomerSpawner::Start() {
    auto& map = OverworldVisitors::Of(world());
    if (map.ExperienceLevel() >= unlocksAtXP_LEVEL) StartSequence(Spawning());
    else if (isAffectGlobalWanderersCount) map.ModifyWandererCount(1);
}

bool CustomerSpawner::SpawnOne() {
    // Nodes whose object is gone are dropped, so front() below has a live object.
    std::erase_if(Nodes, [](const Engine::Ref<Engine::GameObject>& n) { return !n; });
    if (!OverworldWanderer || Nodes.empty()) {
        Engine::Log::error("{}: a passer-by spawner needs a template and at least one node", gameObject().name());
        return false;
    }
    // The flip stays in Nodes, so each spawn starts at either end of the path by an even chance.
    if (Engine::Random::Value() < 0.5f) std::reverse(Nodes.begin(), Nodes.end());
    Engine::GameObject* g = world().Instantiate(*OverworldWanderer.get(), &transform());
    if (!g) return false;
    g->transform().setPosition(Nodes.front()->transform().position());
    g->transform().setRotation(Engine::Quaternion{1, 0, 0, 0});
    ++spawned_;
    const Engine::Vector3 center = fakeCustomerCenterPoint ? fakeCustomerCenterPoint->transform().position() : transform().position();
    if (auto* w = g->GetComponent<OverworldWanderCharacter>())
        w->Initialize(center, wandererTypeToSpawn, isAffectGlobalWanderersCount, warpCounter > 0);
    else
        Engine::Log::error("{}: the passer-by template has no OverworldWanderCharacter", gameObject().name());
    return true;
}

Engine::Sequence CustomerSpawner::Spawning() {
    auto& map = OverworldVisitors::Of(world());
    for (;;) {
        if (isAffectGlobalWanderersCount) map.ModifyWandererCount(1);
        if (!SpawnOne()) {
            if (isAffectGlobalWanderersCount) map.ModifyWandererCount(-1);  // nothing came of the place
            co_return;
        }
        if (!isAffectGlobalWanderersCount) co_return;
        // SpawnOne has already read warpCounter. Starting from 2, the first two passers-by see 2
        // and 1 and are warped, the third sees 0. Here c is 2 after the first, so the second
        // follows without the pause of 4 to 8 s.
        const int c = warpCounter--;
        if (c < 2) co_await Engine::WaitForSeconds{Engine::Random::Range(4.0f, 8.0f)};
        while (!map.GetIsCanCreateWanderer()) co_await Engine::WaitForSeconds{1.0f};
    }
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::CustomerSpawner;
BOUTIQUE_COMPONENT(CustomerSpawner)
