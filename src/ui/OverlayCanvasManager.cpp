/*
 * Opens the reward panel when the player gains a level. Update links On_XP_LEVEL_UP of the current
 * progress manager to ShowRewardPanel, dropping the earlier link first. With a CanvasMetaManager
 * the panel waits in RewardPanelWhenLanded until the points still to land are down to zero;
 * otherwise it is made at once.
 */
#include "ui/OverlayCanvasManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "progression/PlayerProgressManager.h"
#include "ui/CanvasMetaManager.h"

namespace Brindlex::UI {

using System::Progression::PlayerProgressManager;

void OverlayCanvasManager::Awake() {
    if (!RegisterInstance()) return;
}

// The progress manager comes and goes with the store scenes: follow the live one,
// never listening twice.
void OverlayCanvasManager::Update() {
    auto* manager = PlayerProgressManager::Instance();
    if (!manager || listenedTo_.get() == manager) return;
    Unregister();
    Engine::Ref<OverlayCanvasManager> self(this);
    levelUpToken_ = manager->On_XP_LEVEL_UP.add([self] { if (self) self->ShowRewardPanel(); });
    listenedTo_.reset(manager);
}

void OverlayCanvasManager::Unregister() {
    // The old manager may be gone already; then there is no listener to remove, and only the
    // fields here are cleared.
    if (auto* old = static_cast<PlayerProgressManager*>(listenedTo_.get())) old->On_XP_LEVEL_UP.remove(levelUpToken_);
    listenedTo_.reset();
    levelUpToken_ = 0;
}

void OverlayCanvasManager::OnDisable() { Unregister(); }
void OverlayCanvasManager::OnDestroy() { Unregister(); }

void OverlayCanvasManager::ShowRewardPanel() {
    if (CanvasMetaManager::Instance()) {
        StartSequence(RewardPanelWhenLanded());
        return;
    }
    if (auto* original = rewardPanelPrefab.get()) rewardPanel_.reset(world().Instantiate(*original, &transform()));
}

Engine::Sequence OverlayCanvasManager::RewardPanelWhenLanded() {
    co_await Engine::WaitForSeconds{0.5f};
    co_await Engine::WaitUntil{[] {
        // Looked up on each check, so a canvas that goes away during the wait ends it instead of
        // holding the panel back for good. With the pauses on either side, the panel comes at
        // least 1 s after the level-up.
        auto* canvas = CanvasMetaManager::Instance();
        return !canvas || canvas->GetXP_PointsTOLand() <= 0;
    }};
    co_await Engine::WaitForSeconds{0.5f};
    auto* original = rewardPanelPrefab.get();
    if (!original) {
        Engine::Log::warn("OverlayCanvasManager: no reward panel template");
        co_return;
    }
    auto* panel = world().Instantiate(*original, &transform());
    panel->SetActive(true);
    rewardPanel_.reset(panel);
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::OverlayCanvasManager)
