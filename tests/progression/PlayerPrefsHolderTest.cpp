/*
 * Checks the preference keys against an in-memory store, so values can be read both through
 * PlayerPrefsHolder and under their raw text. The fixture builds a new environment for every test,
 * which leaves the store empty at the start. The cases cover the key texts, the defaults written
 * on a first launch, reads of absent keys and the counter of unlocked areas per level.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../support/TestEnvironment.h"
#include "platform/core/PreferenceStore.h"
#include "progression/PlayerPrefsHolder.h"

using Brindlex::System::PlayerPrefsHolder;
using Brindlex::System::PlayerPrefsType;

namespace {
class PlayerPrefsHolderTest : public ::testing::Test {
protected:
    BoutiqueTest::TestEnvironment env;
    // Taken from env, which therefore has to stay declared before it.
    std::shared_ptr<Engine::MemoryPreferenceStore> store = env.prefs();
};
} // namespace

TEST_F(PlayerPrefsHolderTest, KeysMapToTheirStoredTexts) {
    struct Case { PlayerPrefsType key; const char* text; };
    const Case cases[] = {
        {PlayerPrefsType::Level, "Progress_Level"},
        {PlayerPrefsType::TutorialComplete, "Progress_TutorialComplete"},
        {PlayerPrefsType::TutorialStep, "Progress_TutorialStep"},
        {PlayerPrefsType::RollerTutorialStep, "Progress_RollerTutorialStep"},
        {PlayerPrefsType::ResetProgress, "Progress_ResetProgress"},
        {PlayerPrefsType::SoundEnabled, "Settings_Sound"},
        {PlayerPrefsType::HapticEnabled, "Settings_Haptic"},
        {PlayerPrefsType::DrawingAvailable, "Progress_DrawingAvailable"},
    };
    // Values run from 41 to 48, so no key passes on a default or on another key's value.
    int n = 40;
    for (const auto& c : cases) {
        PlayerPrefsHolder::SetIntKey(c.key, ++n);
        EXPECT_EQ(store->GetInt(c.text, -1), n) << c.text;
        EXPECT_EQ(PlayerPrefsHolder::GetIntKey(c.key), n) << c.text;
    }
    // Two keys sharing one text would leave fewer than eight entries.
    EXPECT_EQ(store->values().size(), std::size(cases));
}

TEST_F(PlayerPrefsHolderTest, FirstLaunchInitialisesDefaultsOnce) {
    EXPECT_FALSE(PlayerPrefsHolder::HasKey(PlayerPrefsType::TutorialComplete));
    PlayerPrefsHolder::InitializeKeys();
    EXPECT_TRUE(PlayerPrefsHolder::HasKey(PlayerPrefsType::TutorialComplete));
    EXPECT_EQ(store->GetInt("Settings_Sound", -1), 1);
    EXPECT_EQ(store->GetInt("Settings_Haptic", -1), 0);
    EXPECT_EQ(store->GetInt("Progress_ResetProgress", -1), 0);
    // InitializeKeys writes no entry for this key; reading it gives 0 all the same.
    EXPECT_FALSE(PlayerPrefsHolder::HasKey(PlayerPrefsType::RollerTutorialStep));
    EXPECT_EQ(PlayerPrefsHolder::GetIntKey(PlayerPrefsType::RollerTutorialStep), 0);

    // A second run keeps whatever the player changed since.
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::SoundEnabled, 0);
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, 3);
    PlayerPrefsHolder::InitializeKeys();
    EXPECT_EQ(PlayerPrefsHolder::GetIntKey(PlayerPrefsType::SoundEnabled), 0);
    EXPECT_EQ(PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level), 3);
}

TEST_F(PlayerPrefsHolderTest, AbsentKeysReadAsEmpty) {
    // Level was never written: a float reads as 0 and a text as empty, without an error.
    EXPECT_EQ(PlayerPrefsHolder::GetFloatKey(PlayerPrefsType::Level), 0.0f);
    EXPECT_EQ(PlayerPrefsHolder::GetStringKey(PlayerPrefsType::Level), "");
    PlayerPrefsHolder::SetFloatKey(PlayerPrefsType::TutorialStep, 2.5f);
    PlayerPrefsHolder::SetStringKey(PlayerPrefsType::DrawingAvailable, "yes");
    EXPECT_EQ(PlayerPrefsHolder::GetFloatKey(PlayerPrefsType::TutorialStep), 2.5f);
    EXPECT_EQ(PlayerPrefsHolder::GetStringKey(PlayerPrefsType::DrawingAvailable), "yes");
}

TEST_F(PlayerPrefsHolderTest, AreaCounterPerLevel) {
    EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(3), 1);
    PlayerPrefsHolder::SetUnlockedAreasCountInLevel(3, 4);
    PlayerPrefsHolder::SetUnlockedAreasCountInLevel(3, 7);
    // 7 is refused and leaves the stored 4 in place, while 6 below is accepted.
    EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(3), 4);
    PlayerPrefsHolder::SetUnlockedAreasCountInLevel(3, 6);
    EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(3), 6);
    EXPECT_EQ(store->GetInt("AreasInLevel3", -1), 6);
    // Each level has its own entry, so the writes for level 3 do not show here; an absent one
    // counts as 1 area.
    EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(12), 1);
    PlayerPrefsHolder::SetUnlockedAreasCountInLevel(12, 2);
    EXPECT_EQ(store->GetInt("AreasInLevel12", -1), 2);
}
