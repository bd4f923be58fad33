#pragma once
// What purchases reach beyond the wallet and the progress, per world: the rewarded
// video, the event-triggered interstitial, the sound effects, the upgrade effects
// and the purchase-sound pitch. The defaults go to the publisher SDK and the
// game's sound effects; the ads facade, when it arrives, replaces the video and
// interstitial entries (it pauses game time around them), and tests put recorders
// in. Purchases keep a shared handle, so a video that ends after its world is gone
// still finds these.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "progression/UpgradeType.h"

namespace Engine {
class World;
}

namespace Brindlex::System::Progression {

struct PurchaseServices {
    // Pelmora.IsRewardedVideoAvailable by default.
    std::function<bool()> rewardedVideoAvailable;
    // Shows a rewarded video under a placement name; calls back exactly once, true
    // only when it was watched to the end. Pelmora.ShowRewardedVideo by default.
    std::function<void(std::function<void(bool)>, const std::string&)> showRewardedVideo;
    // AdsManager.TryToShowInterstitialOnTrigger; nothing until the ads facade plugs in.
    std::function<void()> interstitialOnTrigger;
    // A sound effect by identifier at a pitch (0 or less: the effect's own range).
    std::function<void(const std::string&, float)> playEffect;
    struct UpgradeBought {
        UpgradeType type;
        int grade;  // the grade reached (the assistant's number for Assistants)
    };
    struct BuildPaid {
        int32_t buildableType;
        int64_t defaultCost;  // the full scaled price
    };
    // A bought upgrade's effect on the objects it concerns (the store's racks, the
    // assistants, the storages...): the owning systems listen here.
    Engine::Event<const UpgradeBought&> onUpgradeBought;
    // A build paid to the end: the experience handler listens here.
    Engine::Event<const BuildPaid&> onBuildPaid;

    // Upgrade purchases in quick succession rise in pitch: back to 1.0 after a pause.
    static constexpr float kBasePitch = 1.0f;
    static constexpr float kTimeToResetPitch = 2.0f;
    float pitchIncreaseRate = 0.25f;
    float currentPitch = kBasePitch;
    double lastTimePressed = -1e9;
    // The pitch for a purchase at `now` (unscaled seconds), and the next one raised.
    float NextPurchasePitch(double now);

    // The world's services, created with the defaults on first use.
    static PurchaseServices& Of(Engine::World& world);
    static std::shared_ptr<PurchaseServices> SharedOf(Engine::World& world);
};

} // namespace Brindlex::System::Progression
