#pragma once
// Fetches the remote switches and the ads numbers once the publisher SDK is
// ready (or after a 5 s unscaled fallback), lets the cohort switches apply, and
// announces that remote settings are in place. The settings are static: they
// hold for the whole run, also after the start-up scene is gone.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/sdk/Pelmora.h"
#include "services/AdsSettingsConfig.h"
#include "services/RemoteConfigLoadedEvent.h"
#include "services/RemoteSettingsConfig.h"

namespace Brindlex::System {

class RemoteConfigLoader : public Engine::Component {
public:
    static constexpr float kFallbackSeconds = 5.0f;

    static inline Quillo::Configs::RemoteSettingsConfig RemoteConfigSettings{};
    static inline Quillo::Configs::AdsSettingsConfig AdsSettingsConfig{};
    static inline bool IsPelmoraInitialized = false;
    // Handlers added after the load run at once.
    static inline RemoteConfigLoadedEvent EventOnRemoteConfigLoaded;

    // Forget what was loaded (a fresh run; tests).
    static void Reset();

    void Awake() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<RemoteConfigLoader>&) {}

private:
    void OnPelmoraInitFinished();
    Engine::Sequence Fallback();
    Engine::SequenceHandle waitVSTween;  // the fallback timer
    Engine::InitSubscription subscription_ = 0;
    bool subscribed_ = false;
};

} // namespace Brindlex::System
