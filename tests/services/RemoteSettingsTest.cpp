/*
 * Checks how remote settings get from JSON text into typed structs, and how the loaded event
 * treats its subscribers. The desktop backend or RemoteConfigDocument::Parse yields a document,
 * and Fill takes from it the section that matches the requested struct. Content overrides and the
 * loader's event are static state, so the tests that touch them clear them again at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/sdk/DesktopPelmoraBackend.h"
#include "platform/sdk/Pelmora.h"
#include "services/PlaneModeConfig.h"
#include "services/RemoteConfigLoader.h"

namespace fs = std::filesystem;
using Brindlex::System::RemoteConfigLoader;
using Quillo::Configs::AdsSettingsConfig;
using Quillo::Configs::RemoteSettingsConfig;

namespace {
// The process id keeps test processes that run side by side apart, and leftovers under the same
// name are removed first. The caller deletes the directory when done.
fs::path freshDir(const char* name) {
    fs::path d = fs::temp_directory_path() / (std::string("boutique-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
} // namespace

TEST(RemoteConfig, OverlayWinsPerKeyAndBadKeysKeepDefaultsWithAWarningNamingThem) {
    Engine::Resources::SetRoot(BOUTIQUE_SOURCE_DIR "/content");
    Engine::Resources::ClearOverrides();
    // Takes the place of the content's own remote_config.json, so the expected values do not
    // depend on that file. The 40 differs from the default 30, which lets the check below tell a
    // kept default from a shipped value.
    Engine::Resources::SetOverride("remote_config.json",
        R"({"RemoteSettingsConfig": {"robber": true, "karen": true},
            "AdsSettingsConfig": {"timeBetweenInterstitials": 90, "timeBetweenTriggerInterstitials": 40}})");
    fs::path dir = freshDir("overlay");
    // Each section gets one good key and one of the wrong type, and jetpack is a key the struct
    // does not know. The temporary stream closes at the end of the statement, so the file is
    // complete before the backend opens it.
    std::ofstream(dir / "mine.json") << R"({"RemoteSettingsConfig": {"karen": false, "boosters": "yes", "jetpack": true},
                                            "AdsSettingsConfig": {"timeBetweenInterstitials": 120, "timeBetweenTriggerInterstitials": 2.5}})";
    Engine::ScopedLogCapture log;
    Engine::DesktopPelmoraBackend sdk({"", dir / "mine.json", dir});
    auto remote = Engine::RemoteConfigDocument::Fill<RemoteSettingsConfig>(sdk.remoteConfig);
    auto ads = Engine::RemoteConfigDocument::Fill<AdsSettingsConfig>(sdk.remoteConfig);
    EXPECT_TRUE(remote.robber);     // shipped value, not overlaid
    EXPECT_FALSE(remote.karen);     // overlaid
    EXPECT_FALSE(remote.boosters);  // wrong type: default kept
    EXPECT_EQ(ads.timeBetweenInterstitials, 120);
    EXPECT_EQ(ads.timeBetweenTriggerInterstitials, 30);  // 2.5 is not an int: the default, not the shipped 40
    EXPECT_TRUE(log.sink().contains("'boosters'", Engine::LogLevel::Warning));
    EXPECT_TRUE(log.sink().contains("'jetpack'", Engine::LogLevel::Warning));
    EXPECT_TRUE(log.sink().contains("'timeBetweenTriggerInterstitials'", Engine::LogLevel::Warning));
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0);
    Engine::Resources::ClearOverrides();
    fs::remove_all(dir);
}

TEST(RemoteConfig, MalformedTextGivesDefaults) {
    // Each text is bad in its own way: empty, an array at the top, a number for a section, a value
    // too large for its field, broken syntax. Fill must still return a usable struct each time.
    for (const char* text : {"", "[1,2]", "{\"RemoteSettingsConfig\": 3}", "{\"PlaneModeConfig\": {\"AllowedGames\": 1e99}}", "{oops"}) {
        Engine::ScopedLogCapture log;
        auto doc = Engine::RemoteConfigDocument::Parse(text, "test");
        auto remote = Engine::RemoteConfigDocument::Fill<RemoteSettingsConfig>(doc);
        auto plane = Engine::RemoteConfigDocument::Fill<Quillo::Distribution::PlaneModeConfig>(doc);
        EXPECT_FALSE(remote.robber) << text;
        EXPECT_EQ(plane.AllowedGames, 1) << text;
        EXPECT_GE(log.sink().count(Engine::LogLevel::Warning), 1) << text;
    }
}

TEST(RemoteConfigLoaded, LateSubscriberIsCalledAtOnceEarlyOneOnce) {
    // The event is static, so subscribers or a raised state left by another test would spoil the
    // counts.
    RemoteConfigLoader::Reset();
    int early = 0, late = 0;
    RemoteConfigLoader::EventOnRemoteConfigLoaded += [&] { ++early; };
    EXPECT_EQ(early, 0);
    RemoteConfigLoader::EventOnRemoteConfigLoaded.Raise();
    // The early subscriber ran inside Raise; this one runs inside add itself, so late reaches 1
    // without a second Raise.
    auto token = RemoteConfigLoader::EventOnRemoteConfigLoaded.add([&] { ++late; });
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
    RemoteConfigLoader::EventOnRemoteConfigLoaded.remove(token);  // harmless
    EXPECT_EQ(RemoteConfigLoader::EventOnRemoteConfigLoaded.size(), 1u);
    RemoteConfigLoader::Reset();
}
