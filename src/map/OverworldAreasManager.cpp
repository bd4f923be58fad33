/*
 * Collects the district blockers, decides which stand open and rebuilds the navigation mesh when
 * blockers have gone. InitiateOverworldAreasManager has to run first, because CheckUnlock walks
 * the list it fills. Blockers handed to AddAreaUnlockToQueue wait until StartUnlockAnimations
 * plays them one by one, and animating_ keeps OpenReachedAreas from starting a second show beside
 * a running one.
 */
#include "map/OverworldAreasManager.h"

#include <algorithm>

#include "map/AreaManager.h"
#include "map/XPLevelSource.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/core/Sequence.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(OverworldAreasManager)

int OverworldAreasManager::HiddenCount() const {
    int n = 0;
    for (const auto& ref : areas_)
        if (auto* area = ref.get(); area && area->IsHidden()) ++n;
    return n;
}

void OverworldAreasManager::RebuildNavigation() {
    auto* surface = world().FindObjectOfType<Engine::NavMeshSurface>();
    if (!surface) return;
    surface->BuildNavMesh();
    ++navigationRebuilds_;
}

void OverworldAreasManager::InitiateOverworldAreasManager(bool debugMode) {
    areas_.clear();
    if (auto* parent = areasParent.get()) {
        // A copy: each blocker hands its camera shot to this parent as it prepares.
        const std::vector<Engine::Transform*> children = parent->transform().children();
        for (auto* child : children)
            if (auto* area = child->gameObject().GetComponent<AreaManager>()) {
                area->Prepare(debugMode);
                areas_.emplace_back(area);
            }
    }
    // In debug mode nothing is evaluated yet, so only blockers already hidden after Prepare call
    // for a rebuild.
    if (!debugMode)
        CheckUnlock();
    else if (HiddenCount() > 0)
        RebuildNavigation();
}

void OverworldAreasManager::CheckUnlock() {
    const int hiddenBefore = HiddenCount();
    bool firstClosedSeen = false;
    for (auto& ref : areas_) {
        auto* area = ref.get();
        if (!area) continue;
        const bool open = area->CheckUnlock();
        // Only the nearest closed district speaks: the player hears one goal at a time.
        area->SetIsCanShowBlockedMessage(!open && !firstClosedSeen);
        if (!open) firstClosedSeen = true;
    }
    // One rebuild serves the whole pass: going from 2 hidden to 4 builds the mesh once, and an
    // unchanged count builds nothing.
    if (HiddenCount() != hiddenBefore) RebuildNavigation();
}

bool OverworldAreasManager::IsQueued(const AreaManager& area) const {
    for (auto& q : queue_)
        if (q.get() == &area) return true;
    return false;
}

// A district already waiting is left where it is, so a repeat call adds no second show.
void OverworldAreasManager::AddAreaUnlockToQueue(AreaManager& area) {
    for (auto& q : queue_)
        if (q.get() == &area) return;
    queue_.emplace_back(&area);
}

Engine::Sequence OverworldAreasManager::StartUnlockAnimations() {
    animating_ = true;
    Engine::Ref<Player::PlayerMover> mover;
    const bool any = !queue_.empty();
    if (any)
        if (auto* player = PlayerCharacter::Instance(); player && player->Mover()) {
            mover.reset(player->Mover());
            mover->StopMovement();
        }
    // Rounds: a level-up during the show may queue more districts; they follow.
    while (!queue_.empty()) {
        // The round walks a copy, because queue_ can grow during the waits below and that would
        // invalidate the loop's iterators.
        const auto queue = queue_;
        for (auto& ref : queue) {
            auto* area = ref.get();
            if (!area) continue;
            auto& xp = XPLevelSource::Of(world());
            xp.SaveXP_LEVEL_OLD(xp.XP_LEVEL_CURRENT());
            area->ToggleVcam(true);
            co_await Engine::WaitForSeconds{kShotSettleSeconds};
            while (true) {
                auto* brain = world().FindObjectOfType<Engine::CameraBrain>();
                if (!brain || !brain->IsBlending()) break;
                co_await Engine::NextFrame{};
            }
            // The blocker may be destroyed during a wait, so the reference is tested again here
            // and below instead of relying on area.
            if (ref) ref->UnlockByAnimation();
            while (ref && !ref->IsHidden()) co_await Engine::NextFrame{};
            RebuildNavigation();
            co_await Engine::WaitForSeconds{kAfterSinkSeconds};
            if (ref) ref->ToggleVcam(false);
        }
        // Drops only this round's districts and dead references. If A and B were played and C was
        // queued meanwhile, C stays and the outer loop runs again.
        std::erase_if(queue_, [&queue](const Engine::Ref<AreaManager>& r) {
            return !r || std::find(queue.begin(), queue.end(), r) != queue.end();
        });
    }
    if (any)
        if (auto* m = mover.get()) m->TryToEnableMovement();
    animating_ = false;
}

void OverworldAreasManager::OpenReachedAreas() {
    CheckUnlock();
    // A running show picks up newly queued districts in its next round.
    if (!animating_) StartSequence(StartUnlockAnimations());
}

} // namespace Brindlex::Gameplay
