/*
 * Buys upgrades against a real world and save file, and checks that the quote, the charge, the
 * saved grade and the reports sent out all agree. PurchaseWorld is built anew for each table row
 * or test: it installs recorders and a fake video SDK, launches the game and fills the wallets.
 * The tests then ask a PurchaseUpgrade for its quote, execute it, and compare memory, disk and
 * recorders with what the row expects. Video purchases finish in two steps, so their outcome is
 * read from the callback once the overlay has been ticked to its end or closed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProgressTestWorld.h"
#include "money/PlayerGoldbars.h"
#include "money/PlayerMoney.h"
#include "platform/haptics/Haptics.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/sdk/Pelmora.h"
#include "progression/LevelUpgrades.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/ProgressSerializer.h"
#include "progression/PurchaseUpgrade.h"
#include "services/RemoteConfigLoader.h"

using namespace Brindlex::System::Progression;
using Brindlex::Gameplay::CURRENCY_TYPE;
using Brindlex::Settings::LevelUpgrades;

namespace {

// Keeps the pulses in the order they arrive, so a test can count them by kind.
struct PurchaseHapticsRecorder : Engine::HapticsBackend {
    std::vector<Engine::HapticPulse> pulses;
    void Pulse(Engine::HapticPulse p) override { pulses.push_back(p); }
};

// Builds a ladder in which rung i has value i + 1 and one rung may be flagged for a video. The
// default of -1 equals no index, so no rung is flagged. For example, Ladder({0, 100, 200}, 2)
// gives the last rung price 200, value 3 and the flag.
std::vector<ValueGrade> Ladder(std::vector<int32_t> prices, int videoRung = -1) {
    std::vector<ValueGrade> v;
    for (size_t i = 0; i < prices.size(); ++i) v.push_back({prices[i], static_cast<float>(i + 1), static_cast<int>(i) == videoRung});
    return v;
}

// Prices picked so that each rule gives a different number. A ladder's first entry belongs to
// grade 0, which the player already has, so going from grade g to g + 1 costs entry g + 1.
LevelUpgrades Catalogue() {
    LevelUpgrades t;
    t.cashierPrice = 500;
    // Assistants are numbered from 1 in the purchase options, so assistant 3 costs the third
    // entry, 1600, unless the map mode switches it to the gold price below.
    t.assistantsPrice = {300, 800, 1600};
    t.lastAssistantGoldPrice = 30;
    // No free first entry here, unlike the ladders: the price is looked up by the current grade.
    // Grade 1 pays entry 1, which is 1200, and grade 3 is past the end and therefore maxed.
    t.racksGradesPrices = {400, 1200, 3000};
    t.customersSpeed = Ladder({0, 100, 200, 300, 400}, 2);  // rung 2 is offered for a video
    // The odd 1001 makes the halving round: a forced-video row is expected to cost 500.
    t.vipCash = Ladder({0, 1001, 2000});
    t.customersCash = Ladder({0, 1200, 2400});
    t.stockMaxMoney = Ladder({0, 250, 500});
    t.vipChance = Ladder({0, -50, 100});  // a damaged rung
    return t;
}

// The player's own ladders, as the global settings record.
const char* kGlobalLadders = R"({
    "playerBagsCapacity": [{"price": 0, "value": 2}, {"price": 150, "value": 3}, {"price": 400, "value": 4}],
    "bagsTakeTime": [{"price": 0, "value": 1}, {"price": 80, "value": 0.8}],
    "rollerSpeed": [{"price": 0, "value": 1}],
    "teleportCooldown": [{"price": 0, "value": 30}]})";

// Remote flags for one case, all off by default. The tables fill them by position, so {false,
// true, false} turns on rv4 alone; reordering the fields would silently change the cases.
struct Remote {
    bool meta = false, rv4 = false, newRV = false;
};

// A store's progress with a player carrying both wallets, the fake publisher SDK
// and recorders on every report a purchase makes.
class PurchaseWorld {
public:
    // The order matters. The ladders and the settings resets come before the launch, so nothing
    // from an earlier test is in place when the manager starts, and the SDK and haptics recorder
    // are installed before any purchase can reach them. The catalogue is handed over once the
    // manager exists, and one frame is stepped after the wallets are added.
    PurchaseWorld() {
        Engine::Resources::SetOverride("Settings/UpgradesSettings", kGlobalLadders);
        Brindlex::Settings::UpgradesSettings::ResetInstance();
        Brindlex::System::RemoteConfigLoader::Reset();
        Engine::Pelmora::Install(sdk);
        sdk->FinishInit();
        previousHaptics = Engine::Haptics::SetBackend(haptics);
        Engine::Haptics::SetEnabled(true);
        launch = std::make_unique<ProgressTest::Launch>();
        m = launch->manager;
        m->SetLevelUpgrades(std::make_shared<LevelUpgrades>(Catalogue()));
        auto* player = launch->world->CreateGameObject("Player");
        money = player->AddComponent<Brindlex::Gameplay::PlayerMoney>();
        gold = player->AddComponent<Brindlex::Gameplay::PlayerGoldbars>();
        launch->Step(0.1f);
        // These services belong to the world, and the hooks capture this object by pointer. It
        // must therefore stay at one address and outlive the world, which the destructor sees to.
        auto& s = PurchaseServices::Of(*launch->world);
        s.playEffect = [this](const std::string& id, float pitch) { sounds.push_back({id, pitch}); };
        s.interstitialOnTrigger = [this] { ++interstitials; };
        s.onUpgradeBought += [this](const PurchaseServices::UpgradeBought& b) { bought.push_back({b.type, b.grade}); };
    }
    // The world goes first, while the recorders its hooks point to and the installed backends
    // still exist. Resetting is harmless when a test has already dropped the launch itself. After
    // that the process-wide pieces are put back for the next test.
    ~PurchaseWorld() {
        launch.reset();
        Engine::Haptics::SetBackend(previousHaptics);
        Engine::Pelmora::Install(nullptr);
        Brindlex::System::RemoteConfigLoader::Reset();
    }
    // Writes all three flags into the process-wide settings, so a flag left out of a case is
    // turned off rather than inherited.
    void SetRemote(const Remote& r) {
        auto& c = Brindlex::System::RemoteConfigLoader::RemoteConfigSettings;
        c.Meta = r.meta;
        c.RV4 = r.rv4;
        c.newRVUpgrades = r.newRV;
    }
    // Deposits both amounts and flushes the save they may leave pending, so that a later write is
    // not mistaken for one made by the purchase.
    void Fund(int64_t moneyAmount, int64_t goldAmount) {
        money->AddMoney(moneyAmount, 0);
        gold->AddGoldbars(goldAmount, 0);
        m->FlushPendingSave();
    }
    // The live progress of the first store, not a copy. Changing it here goes past the manager and
    // schedules no save, so tests call SaveNow afterwards to bring the file in line.
    LevelProgress& level() { return m->progress().LevelsProgress[0]; }
    // Parses the file again on each call, so the result shows what was really written and not what
    // the manager holds in memory.
    PlayerProgress onDisk() const { return ProgressSerializer::Parse(ProgressTest::ReadFile(env.folder.progress())); }
    int Pulses(Engine::HapticPulse p) const { return static_cast<int>(std::count(haptics->pulses.begin(), haptics->pulses.end(), p)); }

    // Declared first so that it is constructed before everything else and destroyed last: a launch
    // picks up its map hooks from the active environment, and the files live in its folder.
    ProgressTest::Environment env;
    std::shared_ptr<Engine::FakePelmoraBackend> sdk = std::make_shared<Engine::FakePelmoraBackend>();
    std::shared_ptr<PurchaseHapticsRecorder> haptics = std::make_shared<PurchaseHapticsRecorder>();
    std::shared_ptr<Engine::HapticsBackend> previousHaptics;
    std::unique_ptr<ProgressTest::Launch> launch;
    // This pointer and the two wallet pointers below refer to components inside the launched
    // world. They dangle as soon as launch is reset.
    PlayerProgressManager* m = nullptr;
    Brindlex::Gameplay::PlayerMoney* money = nullptr;
    Brindlex::Gameplay::PlayerGoldbars* gold = nullptr;
    std::vector<std::pair<std::string, float>> sounds;
    std::vector<std::pair<UpgradeType, int>> bought;
    int interstitials = 0;
};

// One row of the contract table. Rows are filled by position, so the field order is part of the
// table's format.
struct UpgradeCase {
    const char* name;
    UpgradeType type;
    // The rows use the first option for the assistant's number, the second for the generator's
    // name and the third for a forced-video row.
    PurchaseUpgrade::Options options;
    int64_t money, gold;
    std::function<void(PurchaseWorld&)> setup;
    Remote remote;
    bool videoReady;
    PurchaseQuote expected;
    PurchaseOutcome outcome;
    int64_t moneyAfter, goldAfter;
    // Reads the progress in memory. Some rows return -1 when the record they look for is absent,
    // so a grade stored in the wrong place fails instead of passing by accident.
    std::function<int(PurchaseWorld&)> grade;  // the saved grade after the run
    int gradeAfter;
    bool interstitial;
};

// Puts the currency last so that most rows can leave it out; the struct itself has it second. The
// price is the listed one even when it is not paid: a free video rung is Quote(200, false, true,
// false, true).
PurchaseQuote Quote(int64_t price, bool maxed, bool video, bool pays, bool affordable, CURRENCY_TYPE c = CURRENCY_TYPE::NORMAL_CURRENCY) {
    return PurchaseQuote{price, c, maxed, video, pays, affordable};
}

const auto customersSpeedGrade = [](PurchaseWorld& w) { return w.level().CustomersSpeed; };
const auto noSetup = [](PurchaseWorld&) {};
// Returns a setup step that holds its own copy of the grade, since the step runs long after this
// call has returned.
const auto customersSpeedAt = [](int g) { return [g](PurchaseWorld& w) { w.level().CustomersSpeed = g; }; };

} // namespace

// Runs each row through Query and then Execute, and holds the second to what the first promised.
TEST(PurchaseUpgradeContract, QueryIsWhatExecuteChargesAppliesAndSavesOnce) {
    using U = UpgradeType;
    using O = PurchaseOutcome;
    const auto HARD = CURRENCY_TYPE::HARD_CURRENCY;
    // Several rows sit on either side of a limit. With rv4 a forced row costs 500: a wallet of 600
    // ends at 100, while 499 is refused. With newRV at grade 1 the price is 200: a wallet of 1000
    // pays and keeps 800, while 50 gets the video and keeps its 50. Purchases of 1200 or 1600 in
    // money expect an interstitial; those of 1000 or less, and the gold one, do not.
    const UpgradeCase cases[] = {
        {"money buys the next rung", U::CustomersSpeed, {}, 1000, 0, noSetup, {}, true, Quote(100, false, false, true, true), O::Done, 900, 0, customersSpeedGrade, 1, false},
        {"short of money changes nothing", U::CustomersSpeed, {}, 99, 0, noSetup, {}, true, Quote(100, false, false, true, false), O::Unaffordable, 99, 0, customersSpeedGrade, 0, false},
        {"a top grade is maxed, even with a video ready", U::CustomersSpeed, {}, 5000, 0, customersSpeedAt(4), {}, true, Quote(0, true, false, true, false), O::Maxed, 5000, 0, customersSpeedGrade, 4, false},
        {"a video rung is free once watched", U::CustomersSpeed, {}, 0, 0, customersSpeedAt(1), {}, true, Quote(200, false, true, false, true), O::Done, 0, 0, customersSpeedGrade, 2, false},
        {"a video rung without a video is paid", U::CustomersSpeed, {}, 1000, 0, customersSpeedAt(1), {}, false, Quote(200, false, false, true, true), O::Done, 800, 0, customersSpeedGrade, 2, false},
        {"prices follow the store", U::CustomersSpeed, {}, 1000, 0, [](PurchaseWorld&) { Brindlex::System::PlayerPrefsHolder::SetIntKey(Brindlex::System::PlayerPrefsType::Level, 1); }, {}, true, Quote(1000, false, false, true, true), O::Done, 0, 0, customersSpeedGrade, 1, false},
        {"bag capacity is priced as written", U::PlayerBagsCapacity, {}, 150, 0, [](PurchaseWorld&) { Brindlex::System::PlayerPrefsHolder::SetIntKey(Brindlex::System::PlayerPrefsType::Level, 1); }, {}, true, Quote(150, false, false, true, true), O::Done, 0, 0, [](PurchaseWorld& w) { return w.m->progress().PlayerBagsCapacityGrade; }, 1, false},
        {"a forced-video row costs half after the video", U::VIPCash, {0, "", true, {}}, 600, 0, noSetup, {false, true, false}, true, Quote(500, false, true, true, true), O::Done, 100, 0, [](PurchaseWorld& w) { return w.level().VIPCash; }, 1, false},
        {"a forced-video row needs its half in the wallet", U::VIPCash, {0, "", true, {}}, 499, 0, noSetup, {false, true, false}, true, Quote(500, false, true, true, false), O::Unaffordable, 499, 0, [](PurchaseWorld& w) { return w.level().VIPCash; }, 0, false},
        {"newRVUpgrades: affordable is never a video", U::CustomersSpeed, {}, 1000, 0, customersSpeedAt(1), {false, false, true}, true, Quote(200, false, false, true, true), O::Done, 800, 0, customersSpeedGrade, 2, false},
        {"newRVUpgrades: grade 0 is never a video", U::CustomersSpeed, {}, 0, 0, noSetup, {false, false, true}, true, Quote(100, false, false, true, false), O::Unaffordable, 0, 0, customersSpeedGrade, 0, false},
        {"newRVUpgrades: short of money offers a video", U::CustomersSpeed, {}, 50, 0, customersSpeedAt(1), {false, false, true}, true, Quote(200, false, true, false, true), O::Done, 50, 0, customersSpeedGrade, 2, false},
        {"the last assistant costs gold bars in the map mode", U::Assistants, {3, "", false, {}}, 5000, 40, noSetup, {true, false, false}, true, Quote(30, false, false, true, true, HARD), O::Done, 5000, 10, [](PurchaseWorld& w) { return w.level().AssistantsGrades == std::vector<int32_t>{3} ? 3 : -1; }, 3, false},
        {"gold bars short of the price", U::Assistants, {3, "", false, {}}, 5000, 29, noSetup, {true, false, false}, true, Quote(30, false, false, true, false, HARD), O::Unaffordable, 5000, 29, [](PurchaseWorld& w) { return static_cast<int>(w.level().AssistantsGrades.size()); }, 0, false},
        {"the last assistant costs money without the map", U::Assistants, {3, "", false, {}}, 5000, 40, noSetup, {}, true, Quote(1600, false, false, true, true), O::Done, 3400, 40, [](PurchaseWorld& w) { return w.level().AssistantsGrades.empty() ? -1 : w.level().AssistantsGrades[0]; }, 3, true},
        {"a hired assistant is maxed", U::Assistants, {1, "", false, {}}, 5000, 0, [](PurchaseWorld& w) { w.level().AssistantsGrades = {1}; }, {}, true, Quote(0, true, false, true, false), O::Maxed, 5000, 0, [](PurchaseWorld& w) { return static_cast<int>(w.level().AssistantsGrades.size()); }, 1, false},
        {"the cashier", U::Cashier, {}, 500, 0, noSetup, {}, true, Quote(500, false, false, true, true), O::Done, 0, 0, [](PurchaseWorld& w) { return w.level().CashierBought ? 1 : 0; }, 1, false},
        {"racks go up by their own prices", U::RacksGrade, {}, 2000, 0, [](PurchaseWorld& w) { w.level().RacksGrade = 1; }, {}, true, Quote(1200, false, false, true, true), O::Done, 800, 0, [](PurchaseWorld& w) { return w.level().RacksGrade; }, 2, true},
        {"racks at the top are maxed", U::RacksGrade, {}, 9000, 0, [](PurchaseWorld& w) { w.level().RacksGrade = 3; }, {}, true, Quote(0, true, false, true, false), O::Maxed, 9000, 0, [](PurchaseWorld& w) { return w.level().RacksGrade; }, 3, false},
        {"a generator's grade is its own", U::StockMaxMoney, {0, "Stock A", false, {}}, 300, 0, [](PurchaseWorld& w) { w.level().StockGradesState = {{"Stock B", 2, 0}}; }, {}, true, Quote(250, false, false, true, true), O::Done, 50, 0, [](PurchaseWorld& w) { return w.level().StockGradesState.size() == 2 ? w.level().StockGradesState[1].StockMaxMoneyGrade : -1; }, 1, false},
        {"a negative price is charged as nothing", U::VIPChance, {}, 70, 0, noSetup, {}, true, Quote(0, false, false, true, true), O::Done, 70, 0, [](PurchaseWorld& w) { return w.level().VIPChance; }, 1, false},
        {"a type outside the list is nothing to buy", static_cast<U>(42), {}, 5000, 0, noSetup, {}, true, Quote(0, true, false, true, false), O::Maxed, 5000, 0, customersSpeedGrade, 0, false},
        {"an expensive upgrade earns an interstitial", U::CustomersCash, {}, 1200, 0, noSetup, {}, true, Quote(1200, false, false, true, true), O::Done, 0, 0, [](PurchaseWorld& w) { return w.level().CustomersCash; }, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per row, so balances, grades and recorded reports cannot carry over from the
        // row before.
        PurchaseWorld w;
        w.Fund(c.money, c.gold);
        w.SetRemote(c.remote);
        w.sdk->rewardedAvailable = c.videoReady;
        w.sdk->rewardedResult = true;  // a shown video is watched to the end at once
        c.setup(w);
        // The setup may have edited the progress directly. Saving now puts that starting state on
        // disk and clears the way for the write count taken next.
        w.m->SaveNow();
        const int writes = w.m->writeCount();

        PurchaseUpgrade buy(*w.launch->world, c.type, c.options);
        const PurchaseQuote q = buy.Query();
        EXPECT_EQ(q, c.expected) << "price " << q.price << " maxed " << q.maxed << " video " << q.needsVideo << " pays " << q.paysPrice
                                 << " affordable " << q.affordable;
        EXPECT_EQ(buy.Query(), q) << "asking again gives the same answer";
        EXPECT_EQ(w.m->writeCount(), writes) << "the query writes nothing";

        // Starts with an outcome that no row expects, so a callback that never runs fails the
        // comparison below.
        PurchaseOutcome heard = PurchaseOutcome::WaitingForVideo;
        // Video rows also return their final outcome here, because the fake SDK finishes the video
        // during the call.
        EXPECT_EQ(buy.Execute([&](PurchaseOutcome o) { heard = o; }), c.outcome);
        EXPECT_EQ(heard, c.outcome);
        EXPECT_EQ(w.money->Money(), c.moneyAfter);
        EXPECT_EQ(w.gold->Goldbars(), c.goldAfter);
        EXPECT_EQ(c.grade(w), c.gradeAfter);
        const bool done = c.outcome == PurchaseOutcome::Done;
        // The charge and the new grade must share a single write. With two writes, a stop between
        // them could leave a player who had paid and received nothing. A refused purchase writes
        // nothing.
        EXPECT_EQ(w.m->writeCount(), writes + (done ? 1 : 0)) << "one write per purchase";
        EXPECT_FALSE(w.m->savePending()) << "the spent balance went out in that write";
        const PlayerProgress disk = w.onDisk();
        EXPECT_EQ(disk.Money, c.moneyAfter);
        EXPECT_EQ(disk.GoldBars, c.goldAfter);
        EXPECT_EQ(w.bought.size(), done ? 1u : 0u);
        EXPECT_EQ(w.Pulses(Engine::HapticPulse::Success), done ? 1 : 0);
        EXPECT_EQ(w.sounds.size(), done ? 1u : 0u);
        EXPECT_EQ(w.interstitials, c.interstitial ? 1 : 0);
        // A quote that needs a video is not enough to show one. The forced row with 499 in the
        // wallet has needsVideo set but is refused before any video starts.
        EXPECT_EQ(w.sdk->rewardedShown, done && q.needsVideo ? 1 : 0);
    }
}

// Leaves the video playing, unlike the table above, so that the time between Execute and the
// outcome can be examined.
TEST(PurchaseUpgradeVideo, GrantedOnlyWhenTheVideoIsWatchedToTheEnd) {
    struct Case {
        const char* name;
        bool forcedRV;
        bool watch;                                    // watched to the end, or closed early
        std::function<void(PurchaseWorld&)> meanwhile;  // while the video plays
        PurchaseOutcome outcome;
        int64_t moneyAfter;
        int gradeAfter;
    };
    const auto none = [](PurchaseWorld&) {};
    // Each row starts with 1000 money at grade 1, where the next rung costs 200. The forced row
    // pays half, 100, and ends at 900. In the last row the grade reaches 4 during the video, so
    // the purchase has to look at the grade again before charging.
    const Case cases[] = {
        {"watched: the video rung is granted for free", false, true, none, PurchaseOutcome::Done, 1000, 2},
        {"closed early: nothing is granted", false, false, none, PurchaseOutcome::VideoNotWatched, 1000, 1},
        {"forced row watched: half the price after the video", true, true, none, PurchaseOutcome::Done, 900, 2},
        {"forced row closed early: nothing is charged", true, false, none, PurchaseOutcome::VideoNotWatched, 1000, 1},
        {"maxed while the video played: nothing is charged", true, true, [](PurchaseWorld& w) { w.m->SetGrade(UpgradeType::CustomersSpeed, 4); },
         PurchaseOutcome::Maxed, 1000, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseWorld w;
        w.Fund(1000, 0);
        w.SetRemote({false, c.forcedRV, false});  // RV4 makes a forced row a video row
        w.level().CustomersSpeed = 1;             // the next rung (200) is offered for a video
        w.m->SaveNow();
        const int writes = w.m->writeCount();
        std::vector<PurchaseOutcome> heard;
        PurchaseUpgrade buy(*w.launch->world, UpgradeType::CustomersSpeed, {0, "", c.forcedRV, {}});
        ASSERT_TRUE(buy.Query().needsVideo);
        // The return value only says that the video has started; the real outcome comes later
        // through the callback.
        EXPECT_EQ(buy.Execute([&](PurchaseOutcome o) { heard.push_back(o); }), PurchaseOutcome::WaitingForVideo);
        auto* overlay = Engine::Pelmora::CurrentOverlay();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->placement(), "RVCustomersSpeedUpgrade");
        EXPECT_EQ(w.money->Money(), 1000) << "nothing is charged before the video ends";
        EXPECT_EQ(w.level().CustomersSpeed, 1);
        EXPECT_TRUE(heard.empty());
        c.meanwhile(w);
        // Counted after the meanwhile step because SetGrade saves by itself. In the maxed row the
        // file must already hold grade 4, with no further write when the video ends.
        const int writesBeforeEnd = w.m->writeCount();
        if (c.watch) {
            // Ticks slightly past the remaining time so that rounding cannot leave the video
            // unfinished.
            overlay->Tick(overlay->remaining() + 0.1f);
        } else {
            overlay->Tick(overlay->remaining() * 0.5f);
            overlay->Close();
        }
        // Comparing the whole list also proves that the callback ran exactly once.
        EXPECT_EQ(heard, std::vector<PurchaseOutcome>{c.outcome});
        EXPECT_EQ(w.money->Money(), c.moneyAfter);
        EXPECT_EQ(w.level().CustomersSpeed, c.gradeAfter);
        const bool done = c.outcome == PurchaseOutcome::Done;
        EXPECT_EQ(w.m->writeCount(), writesBeforeEnd + (done ? 1 : 0));
        EXPECT_EQ(w.onDisk().LevelsProgress[0].CustomersSpeed, c.gradeAfter);
        EXPECT_EQ(w.onDisk().Money, c.moneyAfter);
        EXPECT_EQ(w.bought.size(), done ? 1u : 0u);
        EXPECT_EQ(w.Pulses(Engine::HapticPulse::Success), done ? 1 : 0);
        (void)writes;
    }
}

// The PurchaseUpgrade is a temporary that is gone once Execute returns, and the world follows
// while the video still plays. The ending must therefore rely on neither of them.
TEST(PurchaseUpgradeVideo, AVideoThatEndsAfterItsStoreIsGoneGrantsNothing) {
    PurchaseWorld w;
    w.level().CustomersSpeed = 1;
    std::vector<PurchaseOutcome> heard;
    PurchaseUpgrade(*w.launch->world, UpgradeType::CustomersSpeed).Execute([&](PurchaseOutcome o) { heard.push_back(o); });
    auto* overlay = Engine::Pelmora::CurrentOverlay();
    ASSERT_NE(overlay, nullptr);
    w.launch.reset();  // the store scene goes while the video plays
    // The overlay survives the world because it belongs to the SDK side, so it can still be ticked
    // to its end.
    overlay->Tick(overlay->remaining() + 0.1f);
    // The caller still hears back once, and with Maxed, so it is not left waiting.
    EXPECT_EQ(heard, std::vector<PurchaseOutcome>{PurchaseOutcome::Maxed});
}

// Pitch climbs by 0.25 with each quick purchase and returns to 1 after the three-second gap. World
// time moves only through Step, so the gaps are exact game time.
TEST(PurchaseUpgradeSound, QuickPurchasesRiseInPitchAndAPauseResetsIt) {
    PurchaseWorld w;
    w.Fund(100000, 0);
    // Without a video the flagged rung 2 is simply paid for, so all four purchases finish inside
    // Execute. Together they cost 100 + 200 + 300 + 400 = 1000, well within the funds.
    w.sdk->rewardedAvailable = false;
    const float gaps[] = {0, 0.5f, 0.5f, 3.0f};
    for (float gap : gaps) {
        if (gap > 0) w.launch->Step(gap);
        ASSERT_EQ(PurchaseUpgrade(*w.launch->world, UpgradeType::CustomersSpeed).Execute(), PurchaseOutcome::Done);
    }
    // Stops the test here if a sound is missing, as the loop below indexes four entries.
    ASSERT_EQ(w.sounds.size(), 4u);
    const float pitches[] = {1.0f, 1.25f, 1.5f, 1.0f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(w.sounds[i].first, "ButtonUpgrade");
        EXPECT_FLOAT_EQ(w.sounds[i].second, pitches[i]) << "purchase " << i;
    }
}
