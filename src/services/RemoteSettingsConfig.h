/*
 * Holds one bool per remote feature switch, with Fields tying each to its key. RemoteConfigLoader
 * keeps the copy in use and replaces it whole, from the SDK or from a debug record; assigning a
 * default-constructed object turns every switch off again. A switch read before the load gives
 * false, just like one left off, so code that must tell the two apart has to wait for the loader's
 * event.
 */
#pragma once
// The remote feature switches. Every switch is off until the remote settings
// have been loaded, and stays off unless the remote configuration turns it on.
#include "platform/core/Registry.h"

namespace Quillo::Configs {

class RemoteSettingsConfig {
public:
    bool cashierCamera = false;
    bool robber = false;
    bool counterVersion = false;
    bool moneyUpgrade = false;
    bool planeModeFighter = false;
    bool rollerMobility = false;
    bool Meta = false;
    // Nothing here ties this switch or MetaNoGoldBars to Meta: either can be on while Meta is off.
    bool MetaOverworldOnly = false;
    bool MetaNoGoldBars = false;
    bool shorterLevelOne = false;
    bool visibleJoystick = false;
    bool blackFriday = false;
    bool karen = false;
    bool newRVUpgrades = false;
    // Not the player's sound setting, which SoundSystem takes from its stored preference.
    bool sounds = false;
    bool boosters = false;
    bool higherNoAds = false;
    bool RV4 = false;
    bool teleport = false;
    bool newOnboarding = false;
    bool drawing = false;
    bool earlyBanner = false;
    bool popupFS = false;
    bool popupFSRacksDefault = false;
    bool localNotifications = false;
    bool noAutoFS = false;
    bool multipleShelves = false;
    bool CharacterCustomization = false;
    bool multipleShelvesBuild = false;
    bool offlineEarnings = false;

    // A new switch needs a member above and an entry here; without the entry the field list does
    // not know it and it keeps its default.
    static void Fields(Engine::FieldList<RemoteSettingsConfig>& f) {
        using C = RemoteSettingsConfig;
        f("cashierCamera", &C::cashierCamera)("robber", &C::robber)("counterVersion", &C::counterVersion)
         ("moneyUpgrade", &C::moneyUpgrade)("planeModeFighter", &C::planeModeFighter)
         ("rollerMobility", &C::rollerMobility)("Meta", &C::Meta)("MetaOverworldOnly", &C::MetaOverworldOnly)
         ("MetaNoGoldBars", &C::MetaNoGoldBars)("shorterLevelOne", &C::shorterLevelOne)
         ("visibleJoystick", &C::visibleJoystick)("blackFriday", &C::blackFriday)("karen", &C::karen)
         ("newRVUpgrades", &C::newRVUpgrades)("sounds", &C::sounds)("boosters", &C::boosters)
         ("higherNoAds", &C::higherNoAds)("RV4", &C::RV4)("teleport", &C::teleport)
         ("newOnboarding", &C::newOnboarding)("drawing", &C::drawing)("earlyBanner", &C::earlyBanner)
         ("popupFS", &C::popupFS)("popupFSRacksDefault", &C::popupFSRacksDefault)
         ("localNotifications", &C::localNotifications)("noAutoFS", &C::noAutoFS)
         ("multipleShelves", &C::multipleShelves)("CharacterCustomization", &C::CharacterCustomization)
         ("multipleShelvesBuild", &C::multipleShelvesBuild)("offlineEarnings", &C::offlineEarnings);
    }
};

} // namespace Quillo::Configs
