/*
 * Builds the default service entries and hands each world one shared set of them. The set is made
 * on the first request and stored in the world, so purchases made there share the same hooks and
 * the same running pitch.
 */
#include "progression/PurchaseServices.h"

#include "platform/core/World.h"
#include "platform/sdk/Pelmora.h"
#include "services/QuilloSFX.h"

namespace Brindlex::System::Progression {

namespace {
// The world keeps one holder; the services themselves are shared with pending videos.
struct Holder {
    std::shared_ptr<PurchaseServices> services;
};

// interstitialOnTrigger stays empty here, so callers test it before calling.
std::shared_ptr<PurchaseServices> MakeDefaults() {
    auto s = std::make_shared<PurchaseServices>();
    s->rewardedVideoAvailable = [] { return Engine::Pelmora::IsRewardedVideoAvailable(); };
    s->showRewardedVideo = [](std::function<void(bool)> onDone, const std::string& placement) {
        Engine::Pelmora::ShowRewardedVideo(std::move(onDone), placement);
    };
    s->playEffect = [](const std::string& id, float pitch) { Quillo::Audio::QuilloSFX::Play(id, 1, Engine::Vector3(0), pitch); };
    return s;
}
} // namespace

// Purchases at 10, 11 and 12 seconds get 1.0, 1.25 and 1.5; one at 14.5 comes more than 2 seconds
// after the last and starts again at 1.0. A gap of exactly 2 seconds does not reset.
float PurchaseServices::NextPurchasePitch(double now) {
    if (now - lastTimePressed > kTimeToResetPitch) currentPitch = kBasePitch;
    const float pitch = currentPitch;
    currentPitch += pitchIncreaseRate;
    lastTimePressed = now;
    return pitch;
}

std::shared_ptr<PurchaseServices> PurchaseServices::SharedOf(Engine::World& world) {
    auto* holder = world.service<Holder>();
    if (!holder) holder = &world.setService(std::make_shared<Holder>(Holder{MakeDefaults()}));
    return holder->services;
}

PurchaseServices& PurchaseServices::Of(Engine::World& world) { return *SharedOf(world); }

} // namespace Brindlex::System::Progression
