#include "progression/MetaLayerHooks.h"

#include "platform/core/PreferenceStore.h"
#include "platform/core/ProcessState.h"
#include "progression/PlayerPrefsKeys.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::System::Progression {

namespace {
[[maybe_unused]] const bool kHooksReset = Engine::ProcessState::OnReset("map layer hooks", [] { MetaLayerHooks::Reset(); });
} // namespace

bool MetaLayerHooks::IsMetaOn() {
    if (isMetaOn) return isMetaOn();
    const auto& remote = RemoteConfigLoader::RemoteConfigSettings;
    return remote.Meta || remote.MetaNoGoldBars;
}

bool MetaLayerHooks::IsUserNewToMeta() {
    if (isUserNewToMeta) return isUserNewToMeta();
    // The experience handler writes this key on the first remote-settings load.
    return !Engine::PreferenceStore::Get().HasKey(PlayerPrefsKeys::kLimitedMultiplierAvailableDate);
}

bool MetaLayerHooks::CustomizationSeen() {
    if (customizationSeen) return customizationSeen();
    return Engine::PreferenceStore::Get().GetInt(PlayerPrefsKeys::kCustomizationTutorial, 0) == 1;
}

void MetaLayerHooks::Reset() {
    isMetaOn = nullptr;
    priceIncreaseFactor = nullptr;
    isUserNewToMeta = nullptr;
    setUserWithMeta = nullptr;
    xpLevel = nullptr;
    stopPlayerMovement = nullptr;
    customizationSeen = nullptr;
}

} // namespace Brindlex::System::Progression
