#pragma once
// The publisher SDK on a desktop: remote items from content/remote_config.json
// overlaid by a file of the player's (--remote-config, else remote_config.json in
// the data folder), analytics appended as JSON lines to analytics.jsonl, and the
// game count, premium state, rater flag and purchases kept in pelmora.json.
#include <filesystem>
#include <string>

#include "platform/sdk/PelmoraBackend.h"

namespace Engine {

class DesktopPelmoraBackend : public PelmoraBackend {
public:
    struct Options {
        std::string cohort;                    // --cohort; empty: the settings' cohort
        std::filesystem::path remoteConfigFile;  // --remote-config; empty: the data folder's copy
        std::filesystem::path dataFolder;      // where the state and the analytics log live
    };
    explicit DesktopPelmoraBackend(Options options);

    void RecordEvent(const std::string& name, const Json& properties, const std::vector<AnalyticsProvider>& providers) override;

    const std::filesystem::path& stateFile() const { return stateFile_; }
    const std::filesystem::path& analyticsFile() const { return analyticsFile_; }

protected:
    void Save() override;

private:
    void loadState();
    void loadRemoteConfig(const std::filesystem::path& overlayFile);
    std::filesystem::path stateFile_;
    std::filesystem::path analyticsFile_;
};

} // namespace Engine
