/*
 * Puts settings straight into the static RemoteConfigLoader::RemoteConfigSettings and checks which
 * scene objects stay on, or what a price comes to. No config document is parsed here. The settings
 * have to be in place before the object under test wakes or the world steps, because that is when
 * the outcome is read. The shelf and menu tables build a new World for each row, so only the
 * settings carry over between rows, and each row writes the ones it depends on.
 */
#include <gtest/gtest.h>

#include "money/MoneyModifier.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/World.h"
#include "../support/TestEnvironment.h"
#include "platform/core/World.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsHolder.h"
#include "services/AbDisabler.h"
#include "services/NoAdsButtonAbSwitcher.h"
#include "services/PopupMessageSwitcher.h"
#include "services/RemoteConfigLoader.h"
#include "services/ShowHideUIBasedOnRemote.h"

using Brindlex::System::AbDisabler;
using Brindlex::System::RemoteConfigLoader;

// Every test starts and ends with remote settings not loaded (all false): each
// holds a test environment.

TEST(AbDisabler, ObjectLivesOnlyOnItsSideOfTheTest) {
    BoutiqueTest::TestEnvironment env;  // remote settings reset around the test
    struct Case { AbDisabler::AbType type; bool invert; bool shelves; bool shelvesBuild; bool lives; };
    using T = AbDisabler::AbType;
    // Each type follows its own switch only: MULTIPLE_SHELVES goes when shelves is false even
    // though shelvesBuild is true, and lives when the two are swapped. Invert flips the answer, so
    // the third row has the settings of the first but keeps its object.
    const Case cases[] = {
        {T::MULTIPLE_SHELVES, false, false, true, false},
        {T::MULTIPLE_SHELVES, false, true, false, true},
        {T::MULTIPLE_SHELVES, true, false, true, true},
        {T::MULTIPLE_SHELVES, true, true, false, false},
        {T::MULTIPLE_SHELVES_BUILD, false, true, false, false},
        {T::MULTIPLE_SHELVES_BUILD, false, false, true, true},
        {T::MULTIPLE_SHELVES_BUILD, true, true, false, true},
    };
    for (const Case& c : cases) {
        RemoteConfigLoader::RemoteConfigSettings.multipleShelves = c.shelves;
        RemoteConfigLoader::RemoteConfigSettings.multipleShelvesBuild = c.shelvesBuild;
        Engine::World w;
        // Fields first, as a scene file sets them, then the object wakes.
        auto* shelf = w.CreateGameObject("Shelf");
        shelf->SetActive(false);
        auto* d = shelf->AddComponent<AbDisabler>();
        d->Type = c.type;
        d->Invert = c.invert;
        // A Ref reads null once its object is destroyed, so it can still be asked after the wake,
        // when the raw shelf pointer may dangle. No Step runs in between, so the removal has to
        // show at once.
        Engine::Ref<Engine::GameObject> ref(shelf);
        shelf->SetActive(true);
        EXPECT_EQ(ref.get() != nullptr, c.lives) << int(c.type) << c.invert << c.shelves << c.shelvesBuild;
    }
}

TEST(PopupMessageSwitcher, EachOpeningShowsTheNextMessageOnly) {
    Engine::World w;
    auto* popup = w.CreateGameObject("Popup");
    popup->SetActive(false);
    auto* s = popup->AddComponent<Brindlex::System::PopupMessageSwitcher>();
    Engine::GameObject* msgs[3];
    // The list is filled while the popup is inactive, so the first opening already finds all three
    // messages.
    for (auto*& m : msgs) {
        m = w.CreateGameObject("Message", &popup->transform());
        s->messages.emplace_back(m);
    }
    std::vector<int> shown;
    // Four openings for three messages: the fourth has to wrap round to index 0. Closing the popup
    // at the end of each pass makes the next SetActive(true) a new opening.
    for (int open = 0; open < 4; ++open) {
        popup->SetActive(true);
        int visible = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (msgs[i]->activeSelf()) visible = i, ++count;
        EXPECT_EQ(count, 1);
        shown.push_back(visible);
        popup->SetActive(false);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0}));
}

TEST(RemoteUiSwitches, MenusAndTheNoAdsButtonFollowTheirSwitches) {
    BoutiqueTest::TestEnvironment env;  // remote settings reset around the test
    struct Case { bool meta, customization, inMeta, inCustomization, shown; };
    // A row shows its panel when a switch is on and the panel's flag for that same switch is set.
    // {false, true, true, false} stays hidden because its only flag belongs to the switch that is
    // off, and with both switches off even a panel flagged for both is hidden.
    const Case cases[] = {
        {false, false, true, true, false}, {true, false, true, false, true}, {true, false, false, true, false},
        {false, true, false, true, true},  {false, true, true, false, false}, {true, true, false, false, false},
    };
    for (const Case& c : cases) {
        RemoteConfigLoader::RemoteConfigSettings.Meta = c.meta;
        RemoteConfigLoader::RemoteConfigSettings.CharacterCustomization = c.customization;
        Engine::World w;
        auto* panel = w.CreateGameObject("Panel");
        auto* s = panel->AddComponent<Brindlex::System::ShowHideUIBasedOnRemote>();
        s->isShowInMetaRework = c.inMeta;
        s->isShowInCharacterCustomizationAB = c.inCustomization;
        // The flags are set after AddComponent on an active object, so the choice must be made in
        // this step; made on adding, it would see the default flags.
        w.Step(1.0f / 60);
        EXPECT_EQ(panel->activeSelf(), c.shown) << c.meta << c.customization << c.inMeta << c.inCustomization;
    }
    for (bool higher : {false, true}) {
        RemoteConfigLoader::RemoteConfigSettings.higherNoAds = higher;
        Engine::World w;
        auto* cheap = w.CreateGameObject("NoAds");
        auto* dear = w.CreateGameObject("NoAds Expensive");
        auto* sw = w.CreateGameObject("Switcher")->AddComponent<Brindlex::System::NoAdsButtonAbSwitcher>();
        sw->defaultButton = Engine::Ref<Engine::GameObject>(cheap);
        sw->expensiveButton = Engine::Ref<Engine::GameObject>(dear);
        w.Step(1.0f / 60);
        EXPECT_EQ(cheap->activeSelf(), !higher);
        EXPECT_EQ(dear->activeSelf(), higher);
    }
}

TEST(RemoteMapMode, EitherMetaSwitchPutsPricesOnTheMapScale) {
    BoutiqueTest::TestEnvironment env;
    Engine::World world;
    Brindlex::System::PlayerPrefsHolder::SetIntKey(Brindlex::System::PlayerPrefsType::Level, 2);
    struct Case { bool meta, noGold, on; int64_t price; };
    // Off the map a price grows tenfold per store level; on it the meta loader's factor (1 until it plugs in) applies.
    for (Case c : {Case{false, false, false, 700}, Case{true, false, true, 7}, Case{false, true, true, 7}}) {
        // One world serves all rows, so IsMetaOn and ModifyValue must follow the settings as they
        // change. At level 2 the off-map price is 7 * 10 * 10 = 700.
        RemoteConfigLoader::RemoteConfigSettings.Meta = c.meta;
        RemoteConfigLoader::RemoteConfigSettings.MetaNoGoldBars = c.noGold;
        EXPECT_EQ(Brindlex::System::Progression::MetaLayerHooks::Of(world).IsMetaOn(), c.on);
        EXPECT_EQ(Brindlex::Gameplay::MoneyModifier::ModifyValue(7), c.price) << c.meta << c.noGold;
    }
}
