#pragma once
// Frame rate and the debug switch. Loaded once from content/Settings/GeneralSettings.json.
#include <memory>
#include <string>

#include "frame/StaticSettingsAsset.h"
#include "platform/core/Registry.h"
#include "services/ScriptableRemoteSettingsConfig.h"

namespace Brindlex::Settings {

class GeneralSettings : public Brindlex::Utilities::StaticSettingsAsset<GeneralSettings> {
public:
    // Analytics trace lines, debug UI, and the remote settings taken from
    // debugRemoteSettingsConfig instead of the publisher.
    bool debugMode = false;
    int targetFrameRate = 60;
    // Content path of a ScriptableRemoteSettingsConfig record; empty when unset.
    std::string debugRemoteSettingsConfig;

    bool DebugMode() const { return debugMode; }
    int TargetFrameRate() const { return targetFrameRate; }
    // The debug remote settings record, or absent when unset or unreadable.
    std::shared_ptr<Quillo::Configs::ScriptableRemoteSettingsConfig> DebugRemoteSettingsConfig() const {
        if (debugRemoteSettingsConfig.empty()) return nullptr;
        return Engine::Resources::LoadRecord<Quillo::Configs::ScriptableRemoteSettingsConfig>(debugRemoteSettingsConfig);
    }

    static void Fields(Engine::FieldList<GeneralSettings>& f) {
        f("debugMode", &GeneralSettings::debugMode)("targetFrameRate", &GeneralSettings::targetFrameRate)
         ("debugRemoteSettingsConfig", &GeneralSettings::debugRemoteSettingsConfig);
    }
};

} // namespace Brindlex::Settings
