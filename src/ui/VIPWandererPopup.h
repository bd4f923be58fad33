#pragma once
// The VIP visitor's offer: money (and gold bars in the gold-bar map mode) for a
// rewarded video. The take button shows after half a second, the decline button
// only after three, so the offer is read before it is waved away. A watched video
// pays and closes; one closed early leaves the offer open.
#include <cstdint>

#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Brindlex::Gameplay {
class VIP_OverworldWanderer;
}

namespace Brindlex::UI {

class VIPWandererPopup : public Engine::Component {
public:
    static constexpr float kTakeButtonDelay = 0.5f;
    static constexpr float kCancelButtonDelay = 3.0f;
    static constexpr float kButtonGrowTime = 0.5f;
    static constexpr int kFlyIcons = 20;

    Engine::Ref<Engine::GameObject> moneyPanel;
    Engine::Ref<Engine::GameObject> goldPanel;
    Engine::Ref<Engine::Button> takeRewardButton;
    Engine::Ref<Engine::Button> cancelButton;
    Engine::Ref<Engine::Text> moneyText;
    Engine::Ref<Engine::Text> goldText;
    int64_t moneyCount = 0;
    int64_t goldCount = 0;
    bool isTookReward = false;

    void InitializePopup();
    void OnClickVIPWandererReward();
    void OnClickHidePopup();
    void OnVIPWandererRewarddRVEnd(bool IsCompleted);
    // A video is on screen for this offer.
    bool WaitingForVideo() const { return waitingForVideo_; }

    // The offer for the map's current VIP visitor, on the HUD (the template
    // "VIPWandererPopup" when the content has one, else a plain panel).
    static VIPWandererPopup* Open(Engine::World& world);

    void Start() override;

    static void Fields(Engine::FieldList<VIPWandererPopup>& f) {
        f("moneyPanel", &VIPWandererPopup::moneyPanel)("goldPanel", &VIPWandererPopup::goldPanel)(
            "takeRewardButton", &VIPWandererPopup::takeRewardButton)("cancelButton", &VIPWandererPopup::cancelButton)(
            "moneyText", &VIPWandererPopup::moneyText)("goldText", &VIPWandererPopup::goldText);
    }

private:
    void GiveReward();
    void FlyRewardToCounters();
    static void Grow(Engine::GameObject& button, float delay);
    bool waitingForVideo_ = false;
    bool closed_ = false;
};

} // namespace Brindlex::UI
