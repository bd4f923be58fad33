/*
 * Pays experience for building, serving, collecting cash and stocking, and runs the timed double
 * multiplier. Awake loads the counters, plugs callbacks into the world's services and waits for
 * the remote settings; only after those load with the meta layer on does Update begin its
 * once-a-second multiplier check. Most awards pass through Scaled and then Award, which hands the
 * points to the progress manager. Counters and dates live both in fields and in the preference
 * store, so a change to one has to be written to the other.
 */
#include "progression/XPHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "characters/ShopperServices.h"
#include "map/XPLevelSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/WallClock.h"
#include "platform/core/World.h"
#include "platform/sdk/Pelmora.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerInventory.h"
#include "player/PlayerMover.h"
#include "progression/LevelXP.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/PlayerProgressManager.h"
#include "progression/PurchaseServices.h"
#include "progression/XPSettings.h"
#include "services/RemoteConfigLoader.h"
#include "store/AreaBuildableObject.h"
#include "ui/CanvasMetaManager.h"

namespace Brindlex::System::Progression {

namespace XPHandlerPrefs {
Engine::PreferenceStore& Store() { return Engine::PreferenceStore::Get(); }
// Every date comparison in this file uses this local clock, so the stored dates are local times
// too.
int64_t NowLocal() { return Engine::WallClock::get().nowLocal(); }
// A count written to its key; written through at once, so the count a bulk award
// was paid against is on disk before the award's points are.
void SaveCount(const char* key, int32_t value, bool flush) {
    Store().SetInt(key, value);
    // A failed save is only logged; the caller still goes on to pay its award.
    if (flush && !Store().Save()) Engine::Log::error("The preference store could not be saved");
}
const Settings::XPSettings& Amounts() {
    // Stands in when no settings asset is loaded. It is static so that the returned reference
    // stays valid.
    static const Settings::XPSettings defaults;
    auto* s = Settings::XPSettings::Instance();
    return s ? *s : defaults;
}
} // namespace XPHandlerPrefs

void XPHandler::Awake() {
    // A duplicate handler stops here, before it has plugged or subscribed anything.
    if (!RegisterInstance()) return;
    // Must be read before SetUserWithMeta or OnRemoteSettingsLoaded runs, as both create this key
    // and would make a new user look like a returning one.
    isUserNewToMeta = !XPHandlerPrefs::Store().HasKey(PlayerPrefsKeys::kLimitedMultiplierAvailableDate);
    // The counters are read before any award can arrive: an award counted before the
    // remote settings load would otherwise be overwritten by the stored count.
    LoadCounters();
    PlugSeams();
    Engine::Ref<XPHandler> self(this);
    // The callback checks its reference first, so an event that arrives after the handler is gone
    // does nothing.
    remoteToken_ = RemoteConfigLoader::EventOnRemoteConfigLoaded.add([self] {
        if (auto* h = self.get()) h->OnRemoteSettingsLoaded();
    });
    remoteSubscribed_ = true;
}

void XPHandler::OnDestroy() {
    if (remoteSubscribed_) RemoteConfigLoader::EventOnRemoteConfigLoaded.remove(remoteToken_);
    remoteSubscribed_ = false;
    // A destroyed duplicate must not clear the callbacks that the live handler has plugged in.
    if (Instance() != this) return;
    if (buildPaidToken_) PurchaseServices::Of(world()).onBuildPaid.remove(buildPaidToken_);
    // The map falls back to the saved progress once the handler is gone.
    auto& map = Gameplay::XPLevelSource::Of(world());
    // Only callbacks this handler set itself are cleared; a source that was there before it stays.
    if (pluggedStatue_) map.statueBuildComplete = nullptr;
    if (pluggedUserWithMeta_) map.setUserWithMeta = nullptr;
    pluggedStatue_ = pluggedUserWithMeta_ = false;
    buildPaidToken_ = 0;
}

// Negative stored counts are raised to 0, so they cannot hold back later bulk awards.
void XPHandler::LoadCounters() {
    auto& prefs = XPHandlerPrefs::Store();
    currentCollectedMoneyCount = std::max(0, prefs.GetInt(PlayerPrefsKeys::kCollectedMoneyCount, 0));
    currentFashionItemsPlacedCount = std::max(0, prefs.GetInt(PlayerPrefsKeys::kFashionItemPlacedCount, 0));
    cashStackCount = std::max(0, prefs.GetInt(kCashStackCountKey, 0));
}

// The callbacks that need the handler hold a checked reference, since the services can call them
// after it is destroyed.
void XPHandler::PlugSeams() {
    Engine::Ref<XPHandler> self(this);
    auto& hooks = MetaLayerHooks::Of(world());
    // A level without a record gives an empty result instead of a zero target.
    hooks.xpLevel = [](int level) -> std::optional<XpLevelTarget> {
        auto record = Settings::LevelXP::Load(level);
        if (!record) return std::nullopt;
        return XpLevelTarget{record->targetXP_Points, record->normal_currency, record->hard_currency};
    };
    // Once the handler is gone, the user is reported as new.
    hooks.isUserNewToMeta = [self] { return self ? self->isUserNewToMeta : true; };
    hooks.setUserWithMeta = [self] { if (self) self->SetUserWithMeta(); };
    hooks.stopPlayerMovement = [] {
        if (auto* player = Gameplay::PlayerCharacter::Instance())
            if (auto* mover = player->Mover()) mover->StopMovement();
    };
    // Seam "customization screen": experience waits for it to have been seen. Until
    // the screen is in the game there is nothing to see, so it counts as seen.
    if (!hooks.customizationSeen) hooks.customizationSeen = [] { return true; };
    Gameplay::ShopperServices::Of(world()).customerServiced = [self](bool isVip) {
        if (self) self->CustomerServiced(isVip);
    };
    // The map's statues and first-visit mark go through this handler; the level the
    // districts open by is the progress manager's, which this handler fills. A
    // source already set (a test's, a tool's) is left as it is.
    auto& map = Gameplay::XPLevelSource::Of(world());
    if (!map.statueBuildComplete) {
        map.statueBuildComplete = [self](int xpToAdd) { if (self) self->StatueBuildComplete(xpToAdd); };
        pluggedStatue_ = true;
    }
    if (!map.setUserWithMeta) {
        map.setUserWithMeta = [self] { if (self) self->SetUserWithMeta(); };
        pluggedUserWithMeta_ = true;
    }
    // The paid cost is passed along, but BuildableObjectComplete chooses its award by building
    // type alone.
    buildPaidToken_ = PurchaseServices::Of(world()).onBuildPaid.add([self](const PurchaseServices::BuildPaid& paid) {
        if (self) self->BuildableObjectComplete(static_cast<Gameplay::BuildableType>(paid.buildableType), paid.defaultCost);
    });
}

void XPHandler::Update() {
    // The player arrives with each store scene: its bags report placed goods here.
    if (auto* player = Gameplay::PlayerCharacter::Instance())
        if (auto* inventory = player->Inventory(); inventory && !inventory->fashionItemPlaced) {
            Engine::Ref<XPHandler> self(this);
            inventory->fashionItemPlaced = [self] { if (self) self->FashionItemPlaced(); };
        }
    // Stays off until OnRemoteSettingsLoaded has read the dates; before that there is nothing
    // valid to compare with the clock.
    if (!ticking_) return;
    // Unscaled time keeps the countdown going while the game's time scale is 0.
    secondTimer_ += Engine::Time::unscaledDeltaTime();
    if (secondTimer_ < 1.0f) return;
    // Keeps the leftover fraction, so the ticks do not drift. After a 3.4 second frame the check
    // runs once and 0.4 stays on the timer; the missed seconds do no harm, since the state is
    // worked out from the wall clock.
    secondTimer_ = std::fmod(secondTimer_, 1.0f);
    UpdateMultiplierState();
}

// ---------------------------------------------------------------- awards

int64_t XPHandler::Scaled(int64_t amount) const {
    auto* manager = PlayerProgressManager::Instance();
    // Without a manager, or with no shop unlocked, the amount counts as for one shop, so the
    // product is not wiped out by a zero.
    const int64_t shops = manager ? std::max(1, manager->GetUnlockedShops()) : 1;
    // For example, a base of 10 with 3 shops and the multiplier at 2 is worth 60.
    const int64_t v = amount * shops * std::max(1, LimitedMultiplier);
    // The upper limit keeps the result within the int that Award casts it to.
    return std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max());
}

void XPHandler::Award(int64_t amount) {
    if (amount <= 0) return;
    // Without a progress manager the points are dropped, not kept for later.
    if (auto* manager = PlayerProgressManager::Instance()) manager->AddXP_POINTS(static_cast<int>(amount));
}

void XPHandler::BuildableObjectComplete(Gameplay::BuildableType type, int64_t /*price*/) {
    // The map reports statues through StatueBuildComplete, so paying here as well would reward one
    // statue twice.
    if (type == Gameplay::BuildableType::Statue) return;  // a statue pays its own amount
    Award(Scaled(XPHandlerPrefs::Amounts().ForBuildable(type)));
}

// Paid exactly as given, without the shop count or the multiplier.
void XPHandler::StatueBuildComplete(int xpToAdd) { Award(xpToAdd); }

// An ordinary shopper is only counted here and paid for later in CollectMoneyFromCustomers. A VIP
// is counted in the same way and also pays its own award at once.
void XPHandler::CustomerServiced(bool isVip) {
    cashStackCount += 1;
    XPHandlerPrefs::SaveCount(kCashStackCountKey, cashStackCount, false);
    if (isVip) Award(Scaled(XPHandlerPrefs::Amounts().vipCustomerXP));
}

void XPHandler::CollectMoneyFromCustomers() {
    const auto& s = XPHandlerPrefs::Amounts();
    // Shoppers served since the last collection join the remainder carried over from earlier ones.
    int32_t count = currentCollectedMoneyCount + cashStackCount;
    cashStackCount = 0;
    int64_t award = 0;
    // With a bulk size of 5, a remainder of 3 and 9 new shoppers make 12: two bulks are paid and 2
    // shoppers carry over. A bulk size of 0 or less skips the division and just lets the count
    // grow.
    if (s.customersBulkCount > 0 && count >= s.customersBulkCount) {
        award = Scaled(int64_t{count / s.customersBulkCount} * s.customersBulkXP);
        count %= s.customersBulkCount;
    }
    currentCollectedMoneyCount = count;
    // Both counts on disk before the points: a crash in between can cost one
    // award but never pay the same shoppers twice.
    XPHandlerPrefs::SaveCount(PlayerPrefsKeys::kCollectedMoneyCount, currentCollectedMoneyCount, false);
    // Only this second write flushes, and only when something is paid. One save then puts both
    // counts on disk, so it has to follow the other write.
    XPHandlerPrefs::SaveCount(kCashStackCountKey, cashStackCount, award > 0);
    Award(award);
}

void XPHandler::FashionItemPlaced() {
    const auto& s = XPHandlerPrefs::Amounts();
    currentFashionItemsPlacedCount += 1;
    // With a bulk size of 4, the fourth item resets the count to 0 and pays; the first three are
    // only stored, without a flush.
    const bool bulk = currentFashionItemsPlacedCount >= s.rackItemBulkCount;
    if (bulk) currentFashionItemsPlacedCount = 0;
    XPHandlerPrefs::SaveCount(PlayerPrefsKeys::kFashionItemPlacedCount, currentFashionItemsPlacedCount, bulk);
    if (bulk) Award(Scaled(s.rackItemBulkXP));
}

// ---------------------------------------------------------------- multiplier

void XPHandler::SetUserWithMeta() {
    // Clears the flag for this run; the key written below does the same for later runs, through
    // the check in Awake.
    isUserNewToMeta = false;
    auto& prefs = XPHandlerPrefs::Store();
    // An existing date is left alone, because it may hold a cooldown that is still running.
    if (!prefs.HasKey(PlayerPrefsKeys::kLimitedMultiplierAvailableDate))
        prefs.SetString(PlayerPrefsKeys::kLimitedMultiplierAvailableDate, XPMultiplierDates::Format(XPHandlerPrefs::NowLocal()));
}

// Sets both dates without flushing; IncreaseLimitedMultiplier saves the store itself afterwards.
void XPHandler::SaveDates() {
    auto& prefs = XPHandlerPrefs::Store();
    prefs.SetString(PlayerPrefsKeys::kLimitedMultiplierEndDate, XPMultiplierDates::Format(dates_.endLocal));
    prefs.SetString(PlayerPrefsKeys::kLimitedMultiplierAvailableDate, XPMultiplierDates::Format(dates_.availableLocal));
}

void XPHandler::OnRemoteSettingsLoaded() {
    // The event can come more than once, and a second pass would start another ButtonCheck.
    if (isLoadedXPTimerData) return;
    auto& prefs = XPHandlerPrefs::Store();
    const int64_t now = XPHandlerPrefs::NowLocal();
    const std::string nowText = XPMultiplierDates::Format(now);
    if (!prefs.HasKey(PlayerPrefsKeys::kLimitedMultiplierAvailableDate)) prefs.SetString(PlayerPrefsKeys::kLimitedMultiplierAvailableDate, nowText);
    // Returns before the loaded flag is set, so a later load with the meta layer on can still
    // finish the setup. The available date above is written either way.
    if (!MetaLayerHooks::Of(world()).IsMetaOn()) return;
    isLoadedXPTimerData = true;
    if (!prefs.HasKey(PlayerPrefsKeys::kLimitedMultiplierEndDate)) prefs.SetString(PlayerPrefsKeys::kLimitedMultiplierEndDate, nowText);
    if (!prefs.HasKey(PlayerPrefsKeys::kIsXPMultiplierButtonActivated)) prefs.SetInt(PlayerPrefsKeys::kIsXPMultiplierButtonActivated, 0);
    IsXPMultiplierButtonActivated = prefs.GetInt(PlayerPrefsKeys::kIsXPMultiplierButtonActivated, 0) == 1;
    dates_ = XPMultiplierDates::Read(prefs.GetString(PlayerPrefsKeys::kLimitedMultiplierEndDate),
                                     prefs.GetString(PlayerPrefsKeys::kLimitedMultiplierAvailableDate), now);
    SaveDates();  // a clamped or unreadable date is written back as read
    // A multiplier still running when the game was closed is picked up again from its end date.
    if (now < dates_.endLocal) {
        LimitedMultiplier = 2;
    } else {
        LimitedMultiplier = 1;
        StartSequence(ButtonCheck());
    }
    ticking_ = true;
    secondTimer_ = 0;
}

Engine::Sequence XPHandler::ButtonCheck() {
    // The remote settings can arrive before the progress manager exists, and the level check below
    // needs it.
    co_await Engine::WaitUntil{[] { return PlayerProgressManager::Instance() != nullptr; }};
    auto* manager = PlayerProgressManager::Instance();
    if (XPHandlerPrefs::NowLocal() >= dates_.availableLocal && manager->GetLevelFromXP_POINTS() >= kMultiplierFromLevel &&
        IsXPMultiplierButtonActivated)
        if (auto* canvas = UI::CanvasMetaManager::Instance()) canvas->ToggleXPMultiplierButton(true, true);
}

std::string XPHandler::TimerString(int64_t nowLocal) const {
    return XPMultiplierDates::TimerText(dates_.endLocal - nowLocal, TimeTick);
}

// The first half keeps the dates, the multiplier and the activation flag right on every tick. The
// second half only drives the button, so it stops early for players below the required level.
void XPHandler::UpdateMultiplierState() {
    const int64_t now = XPHandlerPrefs::NowLocal();
    // A clock turned back while the game runs is caught here too.
    if (dates_.Clamp(now)) SaveDates();
    TimeTick = !TimeTick;
    // The doubled experience ends with its date, whether or not the button is on
    // screen or a menu hides it.
    if (now >= dates_.endLocal) LimitedMultiplier = 1;
    // The first tick spent in the Overworld scene activates the button, and the stored 1 keeps it
    // active in later runs.
    if (auto* scene = world().scenes().GetActiveScene(); scene && scene->name() == "Overworld" && !IsXPMultiplierButtonActivated) {
        IsXPMultiplierButtonActivated = true;
        XPHandlerPrefs::Store().SetInt(PlayerPrefsKeys::kIsXPMultiplierButtonActivated, 1);
    }
    auto* manager = PlayerProgressManager::Instance();
    if (!manager || manager->GetLevelFromXP_POINTS() < kMultiplierFromLevel || !IsXPMultiplierButtonActivated) return;
    auto* canvas = UI::CanvasMetaManager::Instance();
    // There are three states: running shows the countdown, cooling down clears the label, and past
    // the available date the offer comes up.
    if (now < dates_.endLocal) {
        if (canvas) {
            canvas->UpdateXPMultiplierLabel(true, TimerString(now));
            canvas->ToggleXPMultiplierButton(false, true);
        }
    } else if (!IgnoreUpdateMultiplierButton) {
        // The ignore flag holds back only the idle states; a running countdown is still shown.
        if (canvas) {
            canvas->UpdateXPMultiplierLabel(false, "");
            if (now >= dates_.availableLocal) canvas->ToggleXPMultiplierButton(true, true);
        }
    }
}

void XPHandler::IncreaseLimitedMultiplier() {
    LimitedMultiplier = 2;
    dates_ = XPMultiplierDates::Taken(XPHandlerPrefs::NowLocal());
    SaveDates();
    // Flushed at once, so a restart straight after the video keeps the reward and its cooldown.
    if (!XPHandlerPrefs::Store().Save()) Engine::Log::error("The preference store could not be saved");
}

void XPHandler::TryIncreaseXPMultiplier() {
    // The video ends later, possibly after this handler is destroyed, so the callback holds a
    // reference it can test.
    Engine::Ref<XPHandler> self(this);
    Engine::Pelmora::ShowRewardedVideo(
        [self](bool watched) {
            // Closed early: nothing changes, the button stays for another try.
            if (!watched || !self) return;
            if (auto* canvas = UI::CanvasMetaManager::Instance()) canvas->ToggleXPMultiplierButton(false, true);
            self->IncreaseLimitedMultiplier();
        },
        "IncreaseXPMultiplier");
}

// ---------------------------------------------------------------- area unlock

namespace XPHandlerAreas {
Gameplay::AreaBuildableObject* Find(Engine::World& world, int areaNumber) {
    if (areaNumber <= 0) return nullptr;
    auto areas = world.FindObjectsOfType<Gameplay::AreaBuildableObject>(true);
    // Gives the areas a fixed order whatever the search returns. Names compare as text, so a name
    // ending in 10 sorts before the same name ending in 2.
    std::sort(areas.begin(), areas.end(), [](auto* a, auto* b) { return a->gameObject().name() < b->gameObject().name(); });
    if (static_cast<size_t>(areaNumber) > areas.size()) return nullptr;
    auto* area = areas[static_cast<size_t>(areaNumber - 1)];
    // Open areas keep their place in the numbering, so opening the first does not shift the
    // second. With 3 areas, number 2 is index 1 and number 4 finds nothing.
    return area->completed() ? nullptr : area;
}
} // namespace XPHandlerAreas

bool XPHandler::CanUnlockStoreArea(Engine::World& world, int areaNumber) { return XPHandlerAreas::Find(world, areaNumber) != nullptr; }

// Looks the area up again itself, so it needs no earlier CanUnlockStoreArea call, and a repeated
// call for an area already completed returns false.
bool XPHandler::UnlockStoreArea(Engine::World& world, int areaNumber) {
    auto* area = XPHandlerAreas::Find(world, areaNumber);
    if (!area) return false;
    area->CompletePaidBuild();
    return true;
}

} // namespace Brindlex::System::Progression

BOUTIQUE_COMPONENT(Brindlex::System::Progression::XPHandler)
BOUTIQUE_RECORD(Brindlex::Settings::XPSettings)
