/*
 * Turns each enumerated key into its stored text and sends reads and writes to the one preference
 * store. InitializeKeys fills in absent keys through CheckKey, so values already stored survive a
 * restart. The setters here do not ask the store to save; a caller that needs the value on disk at
 * once must do that itself, as the progress manager does.
 */
#include "progression/PlayerPrefsHolder.h"

#include <map>

#include "platform/core/PreferenceStore.h"

namespace Brindlex::System {

namespace {
Engine::PreferenceStore& store() { return Engine::PreferenceStore::Get(); }

const std::map<PlayerPrefsType, std::string>& keyTexts() {
    static const std::map<PlayerPrefsType, std::string> texts = {
        {PlayerPrefsType::Level, "Progress_Level"},
        {PlayerPrefsType::TutorialComplete, "Progress_TutorialComplete"},
        {PlayerPrefsType::TutorialStep, "Progress_TutorialStep"},
        {PlayerPrefsType::RollerTutorialStep, "Progress_RollerTutorialStep"},
        {PlayerPrefsType::ResetProgress, "Progress_ResetProgress"},
        {PlayerPrefsType::SoundEnabled, "Settings_Sound"},
        {PlayerPrefsType::HapticEnabled, "Settings_Haptic"},
        {PlayerPrefsType::DrawingAvailable, "Progress_DrawingAvailable"},
    };
    return texts;
}
} // namespace

// Returns a reference to static text, so it stays valid for the whole run. A value missing from
// the table gets the shared fallback key, so a new enumerator needs its own row or it will share
// an entry with others.
const std::string& PlayerPrefsHolder::KeyText(PlayerPrefsType key) {
    static const std::string unknown = "Progress_Unknown";
    auto it = keyTexts().find(key);
    return it == keyTexts().end() ? unknown : it->second;
}

// Level index 3 gives "AreasInLevel3".
std::string PlayerPrefsHolder::AreasInLevelKey(int levelIndex) { return "AreasInLevel" + std::to_string(levelIndex); }

bool PlayerPrefsHolder::HasKey(PlayerPrefsType key) { return store().HasKey(KeyText(key)); }

// ResetProgress starts at 0, which PlayerProgressManager::load treats like an absent mark; only a
// later 1 vouches for a progress file.
void PlayerPrefsHolder::InitializeKeys() {
    CheckKey(PlayerPrefsType::Level, 0);
    CheckKey(PlayerPrefsType::TutorialComplete, 0);
    CheckKey(PlayerPrefsType::TutorialStep, 0);
    CheckKey(PlayerPrefsType::ResetProgress, 0);
    CheckKey(PlayerPrefsType::SoundEnabled, 1);
    CheckKey(PlayerPrefsType::HapticEnabled, 0);
    CheckKey(PlayerPrefsType::DrawingAvailable, 0);
}

int PlayerPrefsHolder::GetIntKey(PlayerPrefsType key) { return store().GetInt(KeyText(key), 0); }
float PlayerPrefsHolder::GetFloatKey(PlayerPrefsType key) { return store().GetFloat(KeyText(key), 0.0f); }
std::string PlayerPrefsHolder::GetStringKey(PlayerPrefsType key) { return store().GetString(KeyText(key), ""); }

void PlayerPrefsHolder::SetIntKey(PlayerPrefsType key, int value) { store().SetInt(KeyText(key), value); }
void PlayerPrefsHolder::SetFloatKey(PlayerPrefsType key, float value) { store().SetFloat(KeyText(key), value); }
void PlayerPrefsHolder::SetStringKey(PlayerPrefsType key, const std::string& value) { store().SetString(KeyText(key), value); }

void PlayerPrefsHolder::SetUnlockedAreasCountInLevel(int levelIndex, int count) {
    // A count of 6 is written; 7 leaves the earlier value in place.
    if (count > kMaxAreasInLevel) return;
    store().SetInt(AreasInLevelKey(levelIndex), count);
}

int PlayerPrefsHolder::GetUnlockedAreasCountInLevel(int levelIndex) { return store().GetInt(AreasInLevelKey(levelIndex), 1); }

// The type of the default picks the overload, and with it the type stored.
void PlayerPrefsHolder::CheckKey(PlayerPrefsType key, int defaultValue) {
    if (!HasKey(key)) SetIntKey(key, defaultValue);
}
void PlayerPrefsHolder::CheckKey(PlayerPrefsType key, float defaultValue) {
    if (!HasKey(key)) SetFloatKey(key, defaultValue);
}
void PlayerPrefsHolder::CheckKey(PlayerPrefsType key, const std::string& defaultValue) {
    if (!HasKey(key)) SetStringKey(key, defaultValue);
}

} // namespace Brindlex::System
