#pragma once
// The canvas above the HUD that popups open on. So far it opens the level-up
// popup: once experience reaches a new level it waits for the experience icons
// still flying to the bar to land (with half a second either side), then shows
// the reward panel. The scene-switch, offer and tutorial popups join it with
// their features.
#include "frame/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::UI {

class OverlayCanvasManager : public Brindlex::Utilities::Singleton<OverlayCanvasManager> {
public:
    Engine::Prefab rewardPanelPrefab;

    void ShowRewardPanel();
    // The reward panel opened last, while it is open (tests, screenshots).
    Engine::GameObject* openRewardPanel() const { return rewardPanel_.get(); }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<OverlayCanvasManager>& f) {
        Singleton::Fields(f);
        f("rewardPanelPrefab", &OverlayCanvasManager::rewardPanelPrefab);
    }

private:
    Engine::Sequence RewardPanelWhenLanded();
    void Unregister();

    Engine::Ref<Engine::Component> listenedTo_;  // the progress manager we hear level-ups from
    Engine::EventToken levelUpToken_ = 0;
    Engine::Ref<Engine::GameObject> rewardPanel_;
};

} // namespace Brindlex::UI
