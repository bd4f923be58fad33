/*
 * Checks how experience points are earned and how the limited-time multiplier follows the clock.
 * Each test starts a small game world with a handler on a clock it controls, feeds it events such
 * as served shoppers, placed goods or finished builds, and compares the manager's points with the
 * expected sum. Restarting inside a test keeps the stored preferences but rebuilds the rest, which
 * shows what is really persisted. The multiplier tests must first announce that the remote
 * settings have loaded, and then move the clock and ask the handler to update.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ProgressTestWorld.h"
#include "characters/ShopperServices.h"
#include "platform/core/Content.h"
#include "platform/core/WallClock.h"
#include "progression/ExperienceCohorts.h"
#include "progression/LevelXP.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/PurchaseServices.h"
#include "progression/XPHandler.h"
#include "progression/XPMultiplierDates.h"
#include "services/RemoteConfigLoader.h"

using Brindlex::Gameplay::BuildableType;
using Brindlex::System::PlayerPrefsKeys::kCollectedMoneyCount;
using Brindlex::System::PlayerPrefsKeys::kFashionItemPlacedCount;
using Brindlex::System::PlayerPrefsKeys::kLimitedMultiplierAvailableDate;
using Brindlex::System::PlayerPrefsKeys::kLimitedMultiplierEndDate;
using Brindlex::System::Progression::PurchaseServices;
using Brindlex::System::Progression::XPHandler;
using Brindlex::System::Progression::XPMultiplierDates;

namespace XPHandlerTests {

// 2026-12-25 12:00:00 as local seconds (UTC offset 0 in these tests).
constexpr int64_t kNoon = 1798200000 - 1798200000 % 86400 + 12 * 3600;

// A launch of the game with the experience handler, in an experience cohort
// (or not), on a wall clock the test sets. The ladder's first level is far away
// unless a test says otherwise, so awards add up without a level-up.
struct XPWorld {
    // The switches, the level override and the clock are all in place before Relaunch, because the
    // handler is created there and must find them.
    explicit XPWorld(bool meta = true, int firstTarget = 100000) {
        env.meta.isMetaOn = [meta] { return meta; };
        env.meta.customizationSeen = [] { return true; };
        Engine::Resources::SetOverride("XP_LEVELS/1", "{\"type\": \"LevelXP\", \"targetXP_Points\": " + std::to_string(firstTarget) + "}");
        Engine::WallClock::set(clock);
        Relaunch();
    }
    // The world goes first, while the test clock is still installed; after that the global clock
    // is cleared so that it does not leak into the next test.
    ~XPWorld() {
        launch.reset();
        Engine::WallClock::set(nullptr);
    }
    // Quits (the preferences are kept, as on disk) and starts the game again.
    void Relaunch() {
        // The old world is destroyed before the new one is built, so two handlers never share the
        // preferences at the same time.
        launch.reset();
        // These two hold static state that would outlive the world within one process; clearing it
        // makes the restart behave like a new process.
        Brindlex::System::RemoteConfigLoader::Reset();
        Brindlex::Settings::LevelXP::ResetCache();
        launch = std::make_unique<ProgressTest::Launch>();
        // Each restart replaces this pointer, so a handler pointer saved before Relaunch dangles
        // afterwards.
        handler = launch->world->CreateGameObject("XPHandler")->AddComponent<XPHandler>();
        launch->Step(0.1f);
    }
    // Raises the event by hand, so a test can act both before and after the settings arrive.
    void RemoteSettingsLoaded() {
        Brindlex::System::RemoteConfigLoader::EventOnRemoteConfigLoaded.Raise();
        launch->Step(0.1f);
    }
    int XP() const { return launch->manager->XP_POINTS(); }
    // The default of -1 keeps a key that was never stored apart from a stored 0.
    int Pref(const char* key) const { return env.prefs->GetInt(key, -1); }

    // Declared before launch, so it is built earlier and destroyed later than the world that uses
    // it.
    ProgressTest::Environment env;
    std::shared_ptr<Engine::ManualWallClock> clock = std::make_shared<Engine::ManualWallClock>(kNoon, 0);
    std::unique_ptr<ProgressTest::Launch> launch;
    XPHandler* handler = nullptr;
};

// One row of the award table: act runs against a fresh handler with the given store count and
// multiplier, and xp is the total expected afterwards.
struct AwardCase {
    const char* name;
    bool meta;
    int shops;
    int multiplier;
    std::function<void(XPHandler&)> act;
    int xp;
};

TEST(XPHandler, AwardsFromEverySourceAsTheSettingsSay) {
    // The helpers capture by value because the functions they return run later, after the helper's
    // own arguments are gone.
    auto serve = [](int n, bool collect) {
        return [n, collect](XPHandler& h) {
            for (int i = 0; i < n; ++i) h.CustomerServiced(false);
            if (collect) h.CollectMoneyFromCustomers();
        };
    };
    auto place = [](int n) {
        return [n](XPHandler& h) {
            for (int i = 0; i < n; ++i) h.FashionItemPlaced();
        };
    };
    // The large price passed along must not affect the award, which depends on the build type.
    auto build = [](BuildableType t) { return [t](XPHandler& h) { h.BuildableObjectComplete(t, 12345); }; };
    // Awards multiply: a new area is worth 3, so three stores and a 2x multiplier give 3 * 3 * 2 =
    // 18. Shoppers and goods count in full tens, so 23 served make two bulks, and with two stores
    // and 2x that is 2 * 2 * 2 = 8. The statue's 7 stays 7 under the same factors.
    const AwardCase cases[] = {
        {"plain build", true, 1, 1, build(BuildableType::DefualtBuildable), 1},
        {"new area", true, 1, 1, build(BuildableType::ShopNewArea), 3},
        {"money generator", true, 1, 1, build(BuildableType::ShopStock), 2},
        {"store building", true, 1, 1, build(BuildableType::MapShopBuilding), 5},
        {"statue as a build pays nothing", true, 1, 1, build(BuildableType::Statue), 0},
        {"statue pays its own amount without factors", true, 3, 2, [](XPHandler& h) { h.StatueBuildComplete(7); }, 7},
        {"area with three stores and the multiplier", true, 3, 2, build(BuildableType::ShopNewArea), 18},
        {"nine served and collected: below the bulk", true, 1, 1, serve(9, true), 0},
        {"ten served, not yet collected", true, 1, 1, serve(10, false), 0},
        {"ten served and collected", true, 1, 1, serve(10, true), 1},
        {"23 served and collected: two bulks", true, 1, 1, serve(23, true), 2},
        {"23 served, two stores, multiplier", true, 2, 2, serve(23, true), 8},
        {"a VIP pays at once", true, 1, 1, [](XPHandler& h) { h.CustomerServiced(true); }, 2},
        {"a VIP with two stores and the multiplier", true, 2, 2, [](XPHandler& h) { h.CustomerServiced(true); }, 8},
        {"nine goods placed", true, 1, 1, place(9), 0},
        {"ten goods placed", true, 1, 1, place(10), 1},
        {"twenty goods placed with the multiplier", true, 1, 2, place(20), 4},
        {"no experience outside the cohorts: build", false, 1, 1, build(BuildableType::ShopNewArea), 0},
        {"no experience outside the cohorts: VIP", false, 1, 1, [](XPHandler& h) { h.CustomerServiced(true); }, 0},
        {"no experience outside the cohorts: goods", false, 1, 2, place(10), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps points and leftover counts from adding into the next one.
        XPWorld w(c.meta);
        w.launch->manager->SetUnlockedShops(c.shops);
        w.handler->LimitedMultiplier = c.multiplier;
        c.act(*w.handler);
        EXPECT_EQ(w.XP(), c.xp);
    }
}

TEST(XPHandler, BulkRemaindersAreKeptAndStored) {
    XPWorld w;
    // 23 collected shoppers pay for two tens and leave 3. Collecting empties the waiting stack and
    // moves the remainder into the collected count, which is also stored.
    for (int i = 0; i < 23; ++i) w.handler->CustomerServiced(false);
    w.handler->CollectMoneyFromCustomers();
    EXPECT_EQ(w.handler->currentCollectedMoneyCount, 3);
    EXPECT_EQ(w.handler->cashStackCount, 0);
    EXPECT_EQ(w.Pref(kCollectedMoneyCount), 3);
    for (int i = 0; i < 7; ++i) w.handler->CustomerServiced(false);
    w.handler->CollectMoneyFromCustomers();  // 3 + 7 = another bulk, nothing left over
    EXPECT_EQ(w.XP(), 3);
    EXPECT_EQ(w.handler->currentCollectedMoneyCount, 0);
    // 13 placed goods pay one point and leave 3 in the stored count.
    for (int i = 0; i < 13; ++i) w.handler->FashionItemPlaced();
    EXPECT_EQ(w.XP(), 4);
    EXPECT_EQ(w.Pref(kFashionItemPlacedCount), 3);
}

TEST(XPHandler, TheStoreSeamsReachTheHandler) {
    XPWorld w;
    // The handler is not called directly here; the award arrives only if it has attached itself to
    // the world's services. The build type travels as a plain integer, hence the cast.
    PurchaseServices::Of(*w.launch->world).onBuildPaid.invoke(PurchaseServices::BuildPaid{static_cast<int32_t>(BuildableType::ShopNewArea), 900});
    EXPECT_EQ(w.XP(), 3) << "a paid build";
    auto& shoppers = Brindlex::Gameplay::ShopperServices::Of(*w.launch->world);
    // Calling an empty std::function would throw, so the test stops here if nobody subscribed.
    ASSERT_TRUE(shoppers.customerServiced);
    shoppers.customerServiced(true);
    EXPECT_EQ(w.XP(), 5) << "a served VIP";
    // A VIP is paid at once and still joins the stack that waits for collection.
    EXPECT_EQ(w.handler->cashStackCount, 1);
}

// Served-but-not-collected shoppers and placed goods survive a restart; an award
// once paid is never paid again after one.
TEST(XPHandler, BulkCountersNeitherLoseNorDoubleAcrossARestart) {
    XPWorld w;
    // Both counts stay below ten, so nothing is paid yet and the restart has to carry them over.
    for (int i = 0; i < 7; ++i) w.handler->CustomerServiced(false);
    for (int i = 0; i < 6; ++i) w.handler->FashionItemPlaced();
    w.Relaunch();
    EXPECT_EQ(w.handler->cashStackCount, 7) << "shoppers served before the restart wait for their collection";
    // Goods placed before the remote settings have loaded add to the stored count.
    w.handler->FashionItemPlaced();
    EXPECT_EQ(w.handler->currentFashionItemsPlacedCount, 7);
    w.RemoteSettingsLoaded();
    EXPECT_EQ(w.handler->currentFashionItemsPlacedCount, 7) << "the stored count is not read again over the new one";
    // The 7 carried over plus these 3 make exactly ten, and so do the 7 goods plus 3 more, for one
    // point each.
    for (int i = 0; i < 3; ++i) w.handler->CustomerServiced(false);
    w.handler->CollectMoneyFromCustomers();
    for (int i = 0; i < 3; ++i) w.handler->FashionItemPlaced();
    EXPECT_EQ(w.XP(), 2) << "one bulk of shoppers and one of goods";
    w.Relaunch();
    w.RemoteSettingsLoaded();
    EXPECT_EQ(w.XP(), 2);
    // The stack is empty now, so this collection pays nothing, and the single item placed next
    // starts a new count at 1.
    w.handler->CollectMoneyFromCustomers();
    w.handler->FashionItemPlaced();
    EXPECT_EQ(w.XP(), 2) << "nothing paid twice";
    EXPECT_EQ(w.handler->currentCollectedMoneyCount, 0);
    EXPECT_EQ(w.handler->currentFashionItemsPlacedCount, 1);
}

TEST(XPHandler, TheCohortFlagSelectsTheExperienceSwitches) {
    struct Case {
        std::optional<std::string> cohort;
        bool applied, meta, noGold;
    } cases[] = {
        {"Experience", true, true, false},
        {"ExperienceNoGoldBars", true, false, true},
        {"NoExperience", true, false, false},
        {"experience", false, true, true},  // exact names only: the switches stay as they came
        {"robber", false, true, true},
        {std::nullopt, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cohort.value_or("(none)"));
        Quillo::Configs::RemoteSettingsConfig config;
        // Both switches start on, so a recognised cohort shows which ones it turns off, and an
        // unrecognised one visibly changes neither.
        config.Meta = config.MetaNoGoldBars = true;
        EXPECT_EQ(Brindlex::System::Progression::ExperienceCohorts::Apply(c.cohort, config), c.applied);
        EXPECT_EQ(config.Meta, c.meta);
        EXPECT_EQ(config.MetaNoGoldBars, c.noGold);
    }
}

// ---------------------------------------------------------------- the multiplier

TEST(XPMultiplierDates, ReadBackAgainstTheClock) {
    const int64_t now = kNoon;
    // The multiplier lasts 30 minutes and the next offer comes 270 minutes after taking it, which
    // are the 1800 and 16200 seconds used below.
    const std::string takenAtNoonEnd = XPMultiplierDates::Format(now + 30 * 60);
    const std::string takenAtNoonNext = XPMultiplierDates::Format(now + 270 * 60);
    struct Case {
        const char* name;
        std::string end, available;
        int64_t readAt, end_, available_;
    } cases[] = {
        {"as taken", takenAtNoonEnd, takenAtNoonNext, now, now + 1800, now + 16200},
        {"clock forward: dates stand", takenAtNoonEnd, takenAtNoonNext, now + 3 * 3600, now + 1800, now + 16200},
        {"clock set back three hours", takenAtNoonEnd, takenAtNoonNext, now - 3 * 3600, now - 3 * 3600 + 1800, now - 3 * 3600 + 16200},
        {"clock set back a day", takenAtNoonEnd, takenAtNoonNext, now - 86400, now - 86400 + 1800, now - 86400 + 16200},
        {"unreadable dates count as now", "soon", "13/40/2026 99:00:00", now, now, now},
        {"trailing text does not read", takenAtNoonEnd + "x", takenAtNoonNext, now, now, now + 16200},
        {"empty", "", "", now, now, now},
    };
    // Reading caps each date at its full span from the current clock. With the clock at 09:00 a
    // stored end of 12:30 becomes 09:30, while a clock moved forward leaves the dates alone. The
    // two dates are judged separately, so a bad end does not spoil a good offer date.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = XPMultiplierDates::Read(c.end, c.available, c.readAt);
        EXPECT_EQ(d.endLocal, c.end_);
        EXPECT_EQ(d.availableLocal, c.available_);
    }
    EXPECT_EQ(XPMultiplierDates::Parse(XPMultiplierDates::Format(now)), now);
    EXPECT_EQ(XPMultiplierDates::Format(now), "12/25/2026 12:00:00");
    EXPECT_EQ(XPMultiplierDates::TimerText(29 * 60 + 5, false), "29:05");
    // From an hour up the text shows hours and minutes instead of minutes and seconds, and the
    // flag decides whether a colon or a space stands between them.
    EXPECT_EQ(XPMultiplierDates::TimerText(3600 + 7 * 60, true), "01:07");
    EXPECT_EQ(XPMultiplierDates::TimerText(3600 + 7 * 60, false), "01 07");
}

TEST(XPHandler, MultiplierRunsHalfAnHourAndReturnsAfterItsCooldown) {
    XPWorld w;
    w.RemoteSettingsLoaded();
    EXPECT_EQ(w.handler->LimitedMultiplier, 1);
    w.handler->IncreaseLimitedMultiplier();  // at 12:00
    EXPECT_EQ(w.handler->LimitedMultiplier, 2);
    EXPECT_EQ(w.env.prefs->GetString(kLimitedMultiplierEndDate), "12/25/2026 12:30:00");
    EXPECT_EQ(w.env.prefs->GetString(kLimitedMultiplierAvailableDate), "12/25/2026 16:30:00");
    w.handler->BuildableObjectComplete(BuildableType::ShopNewArea, 0);
    EXPECT_EQ(w.XP(), 6) << "doubled";
    // 12:29 is still inside the half hour; the two minutes added further down make it 12:31, past
    // the end.
    w.clock->advance(29 * 60);
    w.handler->UpdateMultiplierState();
    EXPECT_EQ(w.handler->LimitedMultiplier, 2);
    w.clock->advance(2 * 60);
    w.handler->UpdateMultiplierState();
    EXPECT_EQ(w.handler->LimitedMultiplier, 1);
    // The same build earns the plain 3 again, so the total goes from 6 to 9.
    w.handler->BuildableObjectComplete(BuildableType::ShopNewArea, 0);
    EXPECT_EQ(w.XP(), 9);
}

TEST(XPHandler, AClockSetBackNeitherProlongsTheMultiplierNorBringsTheOfferEarly) {
    XPWorld w;
    w.RemoteSettingsLoaded();
    w.handler->IncreaseLimitedMultiplier();  // at 12:00: 2x until 12:30, next offer 16:30
    // Restart with the clock turned back to 09:00.
    w.clock->set(kNoon - 3 * 3600);
    w.Relaunch();
    w.RemoteSettingsLoaded();
    EXPECT_EQ(w.handler->LimitedMultiplier, 2) << "the half hour taken still runs";
    EXPECT_EQ(w.handler->Dates().endLocal, kNoon - 3 * 3600 + 1800) << "but no longer than half an hour from now";
    // The next offer moves with the clock too, from 16:30 to 13:30.
    EXPECT_EQ(w.handler->Dates().availableLocal, kNoon - 3 * 3600 + 16200);
    EXPECT_EQ(w.env.prefs->GetString(kLimitedMultiplierEndDate), "12/25/2026 09:30:00") << "written back clamped";
    w.clock->advance(31 * 60);
    w.handler->UpdateMultiplierState();
    EXPECT_EQ(w.handler->LimitedMultiplier, 1) << "over at 09:31, not at 12:30";
    // Turned back again while playing: caught by the once-a-second update.
    w.handler->IncreaseLimitedMultiplier();
    // The clock goes from 09:31 to 07:31, so the end may be no later than 08:01 and the next offer
    // no later than 12:01.
    w.clock->advance(-2 * 3600);
    w.handler->UpdateMultiplierState();
    EXPECT_LE(w.handler->Dates().endLocal, w.clock->nowLocal() + 1800);
    EXPECT_LE(w.handler->Dates().availableLocal, w.clock->nowLocal() + 16200);
    // Forward: the multiplier ends and the offer waits for its own date.
    w.clock->advance(10 * 3600);
    w.handler->UpdateMultiplierState();
    EXPECT_EQ(w.handler->LimitedMultiplier, 1);
    EXPECT_LT(w.handler->Dates().availableLocal, w.clock->nowLocal());
}

TEST(XPHandler, UnreadableStoredDatesCountAsNow) {
    XPWorld w;
    // This text has the shape of a date but impossible fields, while the next is no date at all.
    // Both are stored before the restart so that the new handler reads them.
    w.env.prefs->SetString(kLimitedMultiplierEndDate, "31/31/2099 25:61:00");
    w.env.prefs->SetString(kLimitedMultiplierAvailableDate, "tomorrow");
    w.Relaunch();
    w.RemoteSettingsLoaded();
    EXPECT_EQ(w.handler->LimitedMultiplier, 1);
    // The clock has not moved since the world was made, so "now" is still noon, and an end that
    // equals now leaves the multiplier at 1.
    EXPECT_EQ(w.handler->Dates().endLocal, kNoon);
    EXPECT_EQ(w.handler->Dates().availableLocal, kNoon);
}

TEST(XPHandler, TheOfferIsARewardedVideo) {
    XPWorld w;
    auto sdk = std::make_shared<Engine::FakePelmoraBackend>();
    // The backend is installed globally, so it must be taken out again at the end of the test.
    Engine::Pelmora::Install(sdk);
    sdk->FinishInit();
    w.RemoteSettingsLoaded();
    sdk->rewardedResult = false;  // closed early
    w.handler->TryIncreaseXPMultiplier();
    EXPECT_EQ(w.handler->LimitedMultiplier, 1);
    sdk->rewardedResult = true;
    w.handler->TryIncreaseXPMultiplier();
    EXPECT_EQ(w.handler->LimitedMultiplier, 2);
    // The video that was closed early counts as shown as well, although it earned nothing.
    EXPECT_EQ(sdk->rewardedShown, 2);
    Engine::Pelmora::Install(nullptr);
}

} // namespace XPHandlerTests
