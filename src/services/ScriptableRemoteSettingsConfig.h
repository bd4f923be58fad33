#pragma once
// A stand-in for the remote settings, kept as a content record; debug mode uses
// it instead of what the publisher SDK delivers.
#include "platform/core/Registry.h"
#include "services/AdsSettingsConfig.h"
#include "services/RemoteSettingsConfig.h"

namespace Quillo::Configs {

class ScriptableRemoteSettingsConfig {
public:
    Quillo::Configs::RemoteSettingsConfig remoteSettingsConfig;
    Quillo::Configs::AdsSettingsConfig adsSettingsConfig;

    const Quillo::Configs::RemoteSettingsConfig& RemoteSettingsConfig() const { return remoteSettingsConfig; }
    const Quillo::Configs::AdsSettingsConfig& AdsSettingsConfig() const { return adsSettingsConfig; }

    static void Fields(Engine::FieldList<ScriptableRemoteSettingsConfig>& f) {
        f("remoteSettingsConfig", &ScriptableRemoteSettingsConfig::remoteSettingsConfig)
         ("adsSettingsConfig", &ScriptableRemoteSettingsConfig::adsSettingsConfig);
    }
};

} // namespace Quillo::Configs
