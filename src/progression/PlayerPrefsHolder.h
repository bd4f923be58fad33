#pragma once
// Typed access to the small flags and counters kept in the preference store.
// Everything larger lives in the progress file (PlayerProgressManager).
#include <string>

#include "progression/PlayerPrefsType.h"

namespace Brindlex::System {

class PlayerPrefsHolder {
public:
    PlayerPrefsHolder() = delete;

    // A store holds at most this many areas; a larger count is never written.
    static constexpr int kMaxAreasInLevel = 6;

    // The key text a value maps to ("Progress_Level", "Settings_Sound", ...).
    static const std::string& KeyText(PlayerPrefsType key);
    // "AreasInLevel" + the level index, no separator.
    static std::string AreasInLevelKey(int levelIndex);

    static bool HasKey(PlayerPrefsType key);
    // Writes the start-up default of every initialised key that is absent
    // (RollerTutorialStep is not initialised).
    static void InitializeKeys();

    // Absent keys read as 0, 0.0 or "".
    static int GetIntKey(PlayerPrefsType key);
    static float GetFloatKey(PlayerPrefsType key);
    static std::string GetStringKey(PlayerPrefsType key);
    static void SetIntKey(PlayerPrefsType key, int value);
    static void SetFloatKey(PlayerPrefsType key, float value);
    static void SetStringKey(PlayerPrefsType key, const std::string& value);

    // The unlocked areas of a store level: 1 while absent; counts above 6 are ignored.
    static void SetUnlockedAreasCountInLevel(int levelIndex, int count);
    static int GetUnlockedAreasCountInLevel(int levelIndex);

private:
    static void CheckKey(PlayerPrefsType key, int defaultValue);
    static void CheckKey(PlayerPrefsType key, float defaultValue);
    static void CheckKey(PlayerPrefsType key, const std::string& defaultValue);
};

} // namespace Brindlex::System
