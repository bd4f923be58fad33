#pragma once
// One operation per game event, sent through the publisher SDK. The event names
// are what the analytics back end counts on: sent character for character. With
// GeneralSettings.debugMode a trace line goes to the log as well.
namespace Brindlex::System {

class AnalyticsSender {
public:
    AnalyticsSender() = delete;
    static void LevelStart();
    static void LevelEnd(bool victory);
    static void BuildProgression(int buildsCount);
    static void TutorialProgression(int tutorialStep);
    static void NewOnboardingProgression(int onboardingStep);
    static void UnlockLevel();
    static void OverworldFirstVisit();
    static void XPLevelUp(int newXPLevelUp);
    static void AppStarted();
    static void LevelLoaded();
};

} // namespace Brindlex::System
