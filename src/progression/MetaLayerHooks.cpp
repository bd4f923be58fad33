/*
 * Each question goes first to the function an owner or a test has plugged in, and only without one
 * to a fallback: the remote switches or the preference store. The hook set is kept as a service of
 * the world, so features sharing a world share the answers.
 */
#include "progression/MetaLayerHooks.h"

#include "platform/core/PreferenceStore.h"
#include "platform/core/World.h"
#include "progression/PlayerPrefsKeys.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::System::Progression {

bool MetaLayerHooks::IsMetaOn() const {
    if (isMetaOn) return isMetaOn();
    const auto& remote = RemoteConfigLoader::RemoteConfigSettings;
    return remote.Meta || remote.MetaNoGoldBars;
}

// A plugged-in function decides alone; the key is then not looked at.
bool MetaLayerHooks::IsUserNewToMeta() const {
    if (isUserNewToMeta) return isUserNewToMeta();
    // The experience handler writes this key on the first remote-settings load.
    return !Engine::PreferenceStore::Get().HasKey(PlayerPrefsKeys::kLimitedMultiplierAvailableDate);
}

bool MetaLayerHooks::CustomizationSeen() const {
    if (customizationSeen) return customizationSeen();
    return Engine::PreferenceStore::Get().GetInt(PlayerPrefsKeys::kCustomizationTutorial, 0) == 1;
}

MetaLayerHooks& MetaLayerHooks::Of(Engine::World& world) {
    if (auto* hooks = world.service<MetaLayerHooks>()) return *hooks;
    return world.setService(std::make_shared<MetaLayerHooks>());
}

// The returned set is const because the worldless one is shared by every caller.
const MetaLayerHooks& MetaLayerHooks::Current() {
    if (auto* world = Engine::World::current()) return Of(*world);
    static const MetaLayerHooks none;
    return none;
}

} // namespace Brindlex::System::Progression
