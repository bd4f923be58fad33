/*
 * Fills the static remote and ads settings from whichever comes first, the publisher SDK's init
 * callback or the fallback timer. Awake subscribes and, if still waiting, starts the timer; both
 * paths end in OnPelmoraInitFinished, where subscribed_ lets only the first one through. From
 * there the order matters: settings, cohort switches, game settings, ready flag, event.
 */
#include "services/RemoteConfigLoader.h"

#include "frame/GameSettings.h"
#include "frame/GeneralSettings.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "progression/ExperienceCohorts.h"

namespace Brindlex::System {

BOUTIQUE_COMPONENT(RemoteConfigLoader)

namespace {
// The initialiser registers Reset as a side effect; the constant itself is not read.
[[maybe_unused]] const bool kRemoteReset = Engine::ProcessState::OnReset("remote settings", [] { RemoteConfigLoader::Reset(); });
} // namespace

void RemoteConfigLoader::Reset() {
    RemoteConfigSettings = {};
    AdsSettingsConfig = {};
    IsPelmoraInitialized = false;
    EventOnRemoteConfigLoaded.Reset();
}

void RemoteConfigLoader::Awake() {
    Engine::Ref<RemoteConfigLoader> self(this);
    // Set before subscribing, because the callback may run inside that call and
    // OnPelmoraInitFinished returns early while this is false.
    subscribed_ = true;
    subscription_ = Engine::Pelmora::SubscribeOnInitFinishedEvent([self] {
        if (auto* loader = self.get()) loader->OnPelmoraInitFinished();
    });
    // The subscription may have run at once (the SDK was ready before us).
    if (subscribed_) waitVSTween = StartSequence(Fallback());
}

void RemoteConfigLoader::OnDestroy() {
    if (subscribed_) Engine::Pelmora::UnSubscribeOnInitFinishedEvent(subscription_);
    subscribed_ = false;
}

Engine::Sequence RemoteConfigLoader::Fallback() {
    co_await Engine::WaitForSecondsRealtime{kFallbackSeconds};
    Engine::Log::warn("The publisher SDK is not ready after {} s; reading the remote settings anyway", kFallbackSeconds);
    OnPelmoraInitFinished();
}

void RemoteConfigLoader::OnPelmoraInitFinished() {
    // Whichever comes first wins; the other one finds nothing left to do.
    if (!subscribed_) return;
    // Cleared first, so a later call from the other path returns above.
    subscribed_ = false;
    waitVSTween.Stop();
    Engine::Pelmora::UnSubscribeOnInitFinishedEvent(subscription_);

    auto* general = Brindlex::Settings::GeneralSettings::Instance();
    std::shared_ptr<Quillo::Configs::ScriptableRemoteSettingsConfig> debug;
    if (general && general->DebugMode()) debug = general->DebugRemoteSettingsConfig();
    if (debug) {
        RemoteConfigSettings = debug->RemoteSettingsConfig();
        AdsSettingsConfig = debug->AdsSettingsConfig();
    } else {
        RemoteConfigSettings = Engine::Pelmora::GetItemOrDefault<Quillo::Configs::RemoteSettingsConfig>();
        AdsSettingsConfig = Engine::Pelmora::GetItemOrDefault<Quillo::Configs::AdsSettingsConfig>();
    }
    // Comes after both branches, so that what the cohort changes is not overwritten by the loaded
    // values.
    Progression::ExperienceCohorts::Apply(Engine::Pelmora::GetPlayerCohort(), RemoteConfigSettings);
    if (auto* game = Brindlex::Settings::GameSettings::Instance()) game->Initialize();
    // Set before Raise, so handlers that check it already see true.
    IsPelmoraInitialized = true;
    EventOnRemoteConfigLoaded.Raise();
}

} // namespace Brindlex::System
