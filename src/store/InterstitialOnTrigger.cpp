/*
 * Calls the world's interstitial hook when `noAutoFS` is on and a hook is set; otherwise a request
 * ends quietly.
 */
#include "store/InterstitialOnTrigger.h"

#include "progression/PurchaseServices.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::Gameplay {

void InterstitialOnTrigger::Request(Engine::World& world) {
    if (!System::RemoteConfigLoader::RemoteConfigSettings.noAutoFS) return;
    if (auto& show = System::Progression::PurchaseServices::Of(world).interstitialOnTrigger) show();
}

} // namespace Brindlex::Gameplay
