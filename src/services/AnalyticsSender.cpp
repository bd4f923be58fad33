/*
 * Builds event names from the arguments and the stored level, and passes them to the SDK. Level
 * start and end use the SDK's own calls for them, while the other events go through one helper
 * that sends the name and then traces. The level is read anew for each event that names it, so the
 * result depends on whether the caller has already advanced the stored index.
 */
#include "services/AnalyticsSender.h"

#include <fmt/format.h>

#include <string>

#include "frame/GeneralSettings.h"
#include "platform/core/Log.h"
#include "platform/sdk/Pelmora.h"
#include "progression/PlayerPrefsHolder.h"

namespace Brindlex::System {

namespace {
// Events count levels from 1; the stored index counts from 0.
int levelNumber(int offset = 1) { return PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level) + offset; }

// Stays silent when the settings instance is null; the event itself has been sent by then.
void trace(const std::string& line) {
    auto* general = Brindlex::Settings::GeneralSettings::Instance();
    if (general && general->DebugMode()) Engine::Log::info("{}", line);
}

void custom(const std::string& name, const std::string& line) {
    Engine::Pelmora::TrackCustomEvent(name);
    trace(line);
}
} // namespace

void AnalyticsSender::LevelStart() {
    int n = levelNumber();
    Engine::Pelmora::OnGameStarted(std::to_string(n));
    trace(fmt::format("EVENT <b>level_start</b> level {0}", n));
}

void AnalyticsSender::LevelEnd(bool victory) {
    int n = levelNumber();
    Engine::Pelmora::OnGameFinished(victory, 0, std::to_string(n));
    trace(fmt::format("EVENT <b>level_finish</b> level {0} result {1}", n, victory ? "win" : "lose"));
}

void AnalyticsSender::BuildProgression(int buildsCount) {
    int n = levelNumber();
    // Both numbers are part of the name, so stored index 2 with 5 builds sends "LEVEL 3 Builds
    // complete: 5" as an event name of its own.
    custom(fmt::format("LEVEL {0} Builds complete: {1}", n, buildsCount),
           fmt::format("EVENT <b>LEVEL {0} Builds complete: </b> {1}", n, buildsCount));
}

void AnalyticsSender::TutorialProgression(int step) {
    custom(fmt::format("Tutorial step complete: {0}", step), fmt::format("EVENT <b>Tutorial step complete: </b> {0}", step));
}

void AnalyticsSender::NewOnboardingProgression(int step) {
    custom(fmt::format("Onboarding step complete: {0}", step), fmt::format("EVENT <b>Onboarding step complete: </b> {0}", step));
}

void AnalyticsSender::UnlockLevel() {
    // Offset 2 names the level after the current one: with stored index 0, LevelStart sends 1 and
    // this sends 2.
    int n = levelNumber(2);
    custom(fmt::format("Unlocked level {0}", n), fmt::format("EVENT <b>Unlocked level {0}</b>", n));
}

void AnalyticsSender::OverworldFirstVisit() { custom("Overworld First Visit", "EVENT: Overworld Visit"); }

void AnalyticsSender::XPLevelUp(int level) {
    custom("Reach XP level " + std::to_string(level), "EVENT: Reach XP level " + std::to_string(level));
}

void AnalyticsSender::AppStarted() { custom("App started", "App started"); }

void AnalyticsSender::LevelLoaded() { custom("Level loaded", "Level loaded"); }

} // namespace Brindlex::System
