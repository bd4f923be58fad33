/*
 * Takes build zones from unpaid to built and checks the money moved and the side effects.
 * MakeBuild sets up a zone, its hidden object and a wallet. The tests then pay through Build (one
 * wallet tick), PartialMoneyBuild (one bundle of bills) or BuildByMoney (a run over many steps
 * that uses up a stack of bills). Side effects land in recorders: sounds, ad requests and paid
 * events through PurchaseServices, pulses through the haptics backend, reported events through the
 * fake SDK. The PurchaseServices hooks belong to one world, so a case that boots a new one calls
 * Wire again and resets the fixture counters it checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "money/PlayerMoney.h"
#include "platform/haptics/Haptics.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/sdk/Pelmora.h"
#include "player/PlayerItemsStack.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/PurchaseBuildTick.h"
#include "progression/PurchaseServices.h"
#include "store/BuildableObject.h"
#include "store/IBuildable.h"
#include "platform/ui/WorldLabel.h"
#include "ui/ProgressBarCostLabel.h"

using Brindlex::Gameplay::BuildableObject;
using Brindlex::Gameplay::BuildableType;
using Brindlex::System::PlayerPrefsHolder;
using Brindlex::System::PlayerPrefsType;
using Brindlex::System::Progression::PurchaseServices;

namespace {

// Keeps the pulses in arrival order, so a test can count one kind or compare the whole sequence
// with an earlier copy.
struct BuildHapticsRecorder : Engine::HapticsBackend {
    std::vector<Engine::HapticPulse> pulses;
    void Pulse(Engine::HapticPulse p) override { pulses.push_back(p); }
};

// What the built thing hears when it starts working.
struct BuiltProbe : Engine::Component, Brindlex::Gameplay::IBuildable {
    int built = 0;
    void OnBuild() override { ++built; }
};

// The recorders are fields of the fixture, not of the world, so their contents survive a Boot
// inside a test. The pointers `money` and `probe` refer to objects of the current world and are
// replaced by the next MakeBuild.
class BuildableObjectTest : public BoutiqueTest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Engine::Pelmora::Install(sdk);
        // The backend is global to the process. The old one is kept here so that TearDown can put
        // it back for the tests that follow.
        previousHaptics_ = Engine::Haptics::SetBackend(haptics);
        Engine::Haptics::SetEnabled(true);
        // Comes last because it reaches into the world, which the base SetUp has to provide first.
        Wire();
    }
    void TearDown() override {
        Engine::Haptics::SetBackend(previousHaptics_);
        Engine::Pelmora::Install(nullptr);
        StoreFixture::TearDown();
    }
    // After a Boot the new world needs its recorders again.
    void Wire() {
        auto& s = PurchaseServices::Of(*world);
        // The first two hooks are assigned, so wiring again replaces them. The paid handler below
        // is added with +=, so Wire should run once per world or `paidOut` would count a payment
        // twice.
        s.playEffect = [this](const std::string& id, float) { sounds.push_back(id); };
        s.interstitialOnTrigger = [this] { ++interstitials; };
        s.onBuildPaid += [this](const PurchaseServices::BuildPaid&) { ++paidOut; };
    }
    // A zone named `name` building a hidden object, and a player with `wallet` money.
    BuildableObject* MakeBuild(const std::string& name, int64_t cost, int64_t wallet) {
        // The zone, the hidden thing, its probe and the player are made in one batch, so `cost`
        // and `buildObject` are filled in before the batch ends and the first step runs.
        world->BeginBatch();
        auto* zone = Make(name);
        auto* b = zone->AddComponent<BuildableObject>();
        b->cost = cost;
        auto* thing = Make(name + " thing", zone);
        probe = thing->AddComponent<BuiltProbe>();
        b->buildObject = thing;
        money = Make("Player")->AddComponent<Brindlex::Gameplay::PlayerMoney>();
        world->EndBatch();
        Step(1);
        // Initialize comes before the wallet is filled, so the price and the tick amount are fixed
        // while the player still has nothing, and no payment can happen during set-up.
        b->Initialize();
        money->AddMoney(wallet, 0);
        return b;
    }
    int Pulses(Engine::HapticPulse p) const { return static_cast<int>(std::count(haptics->pulses.begin(), haptics->pulses.end(), p)); }
    int BuildEvents() const {
        int n = 0;
        // Matches a part of the name, so an event still counts when something stands before or
        // after the words. The comparison adds 1 for a match and 0 otherwise.
        for (auto& e : sdk->events()) n += e.name.find("Builds complete") != std::string::npos;
        return n;
    }
    static std::string SettingsWithBuildTime(const std::string& maxBuildTime) {
        std::string s = DefaultSettings();
        const std::string key = "\"maxBuildTime\": 2.0";
        // The key must appear in the default settings exactly as written. If it does not, find
        // returns npos and replace throws std::out_of_range, so a changed default stops the test
        // instead of quietly running with the wrong build time.
        s.replace(s.find(key), key.size(), "\"maxBuildTime\": " + maxBuildTime);
        return s;
    }

    std::shared_ptr<Engine::FakePelmoraBackend> sdk = std::make_shared<Engine::FakePelmoraBackend>();
    std::shared_ptr<BuildHapticsRecorder> haptics = std::make_shared<BuildHapticsRecorder>();
    Brindlex::Gameplay::PlayerMoney* money = nullptr;
    BuiltProbe* probe = nullptr;
    std::vector<std::string> sounds;
    int interstitials = 0;
    int paidOut = 0;

private:
    std::shared_ptr<Engine::HapticsBackend> previousHaptics_;
};

// The tick amount is the final price spread over maxBuildTime at 50 ticks a second, with a floor
// of one. A price of 1000 over 2 s gives 1000 / 100 = 10, while 30 over 3 s gives 30 / 150, below
// one, so 1. A build time of 0 would divide by zero and has its own rule: the whole price at once.
TEST_F(BuildableObjectTest, SetUpScalesTheCostFixesTheTickAndNamesTheKind) {
    struct Case {
        const char* name;
        std::string zoneName;
        int64_t cost;
        std::string maxBuildTime;
        int level;
        bool connected;
        // `cost_after` is the price after scaling. At level 2 a cost of 5 becomes 500, and the
        // tick is worked out from that: 500 / 100 = 5. Without the scaling the same 5 gives a tick
        // of 1.
        int64_t cost_after, tick;
        BuildableType type;
    };
    const Case cases[] = {
        {"a tick below one pays one", "Build Rack", 30, "3.0", 0, true, 30, 1, BuildableType::DefualtBuildable},
        {"the price in maxBuildTime at 50 ticks a second", "Build Rack", 1000, "2.0", 0, true, 1000, 10, BuildableType::DefualtBuildable},
        {"the store's level scales the price", "Build Desk", 5, "2.0", 2, true, 500, 5, BuildableType::DefualtBuildable},
        {"a map build is not scaled by the store", "Build Desk", 5, "2.0", 2, false, 5, 1, BuildableType::DefualtBuildable},
        {"no build time: the whole price in one tick", "Build Rack", 700, "0", 0, true, 700, 700, BuildableType::DefualtBuildable},
        {"an area by its name", "Build Area 2", 100, "2.0", 0, true, 100, 1, BuildableType::ShopNewArea},
        {"a generator by its name", "Stock Cash", 100, "2.0", 0, true, 100, 1, BuildableType::ShopStock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world with its own settings for each row, because maxBuildTime and the level
        // both feed into Initialize.
        Boot(SettingsWithBuildTime(c.maxBuildTime));
        Wire();
        // Has to be stored before Initialize, which is where the level is turned into a price.
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, c.level);
        world->BeginBatch();
        auto* b = Make(c.zoneName)->AddComponent<BuildableObject>();
        b->cost = c.cost;
        b->isConnectedToLevel = c.connected;
        b->buildObject = Make("Thing");
        world->EndBatch();
        b->Initialize();
        EXPECT_EQ(b->Cost(), c.cost_after);
        EXPECT_EQ(b->DefaultCost(), c.cost_after);
        EXPECT_EQ(b->moneySpendPerTick, c.tick);
        EXPECT_EQ(b->myBuildableType, c.type);
        EXPECT_FALSE(b->BuildObject()->activeSelf()) << "hidden until built";
        // With level 2 a second scaling would turn 500 into 50000, so this repeat call shows that
        // Initialize guards itself.
        b->Initialize();
        EXPECT_EQ(b->Cost(), c.cost_after) << "set-up runs once";
    }
}

// A tick pays the smallest of three amounts: the fixed tick, what the wallet holds and what is
// still owed. The row with 1005 shows the last limit: 100 ticks of 10 pay 1000, the 101st pays the
// remaining 5, and 5000 - 1005 leaves 3995. The row with 15 is paid off after 15 ticks of 1, and
// the other 25 calls take nothing.
TEST_F(BuildableObjectTest, TicksPayWhatTheWalletAndTheCostAllow) {
    struct Case {
        const char* name;
        int64_t cost, wallet;
        int ticks;
        int64_t costAfter, walletAfter;
        bool built;
    };
    // maxBuildTime 2: a cost of 1000 pays 10 a tick, 15 pays 1 a tick.
    const Case cases[] = {
        {"a short wallet pays what it holds", 1000, 5, 1, 995, 0, false},
        {"an empty wallet pays nothing", 1000, 0, 3, 1000, 0, false},
        {"ticks go on at the fixed amount", 1000, 100, 4, 960, 60, false},
        {"the last tick pays only what is left", 1005, 5000, 101, 0, 3995, true},
        {"paid to the end once, then nothing more", 15, 100, 40, 0, 85, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(DefaultSettings());
        Wire();
        // Sounds from an earlier row would still be in the list. `progress` is not cleared here,
        // so the check on its built list relies on Boot starting it empty.
        sounds.clear();
        auto* b = MakeBuild("Build Desk", c.cost, c.wallet);
        for (int i = 0; i < c.ticks; ++i) b->Build();
        EXPECT_EQ(b->Cost(), c.costAfter);
        EXPECT_EQ(money->Money(), c.walletAfter);
        EXPECT_EQ(b->completed(), c.built);
        // The hidden thing appears at completion and not before, so a half-paid build must still
        // be hidden.
        EXPECT_EQ(b->BuildObject()->activeSelf(), c.built);
        EXPECT_EQ(probe->built, c.built ? 1 : 0);
        // The zone's name is what goes into the progress list, not the name of the thing it
        // builds.
        EXPECT_EQ(progress->built, c.built ? std::vector<std::string>{"Build Desk"} : std::vector<std::string>{});
        EXPECT_EQ(sounds, c.built ? std::vector<std::string>{"FinishBuild"} : std::vector<std::string>{});
    }
}

TEST_F(BuildableObjectTest, AFinishedBuildRunsItsCompletionOnce) {
    // A cost of 20 falls under the one-per-tick floor (20 / 100), so exactly 20 ticks pay it off.
    auto* b = MakeBuild("Build Desk", 20, 1000);
    for (int i = 0; i < 20; ++i) b->Build();
    ASSERT_TRUE(b->completed());
    // The wallet and the pulses are copied after completion, so the checks below see only what the
    // late calls might add.
    const int64_t wallet = money->Money();
    const auto pulses = haptics->pulses;
    // Standing on, and bills still landing from a cash payment, must change nothing.
    for (int i = 0; i < 5; ++i) {
        b->Build();
        b->PartialMoneyBuild();
    }
    // Callers can tell a refused payment by the handle: it is not valid when no run was started.
    EXPECT_FALSE(b->BuildByMoney().valid()) << "no cash payment starts on a finished build";
    EXPECT_EQ(money->Money(), wallet);
    EXPECT_EQ(progress->built, std::vector<std::string>{"Build Desk"});
    EXPECT_EQ(progress->saves, 1);
    EXPECT_EQ(probe->built, 1);
    EXPECT_EQ(paidOut, 1);
    EXPECT_EQ(BuildEvents(), 1);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(Pulses(Engine::HapticPulse::Success), 1);
    EXPECT_EQ(haptics->pulses, pulses) << "not even a light pulse";
    // The progression side looks at the same build through this wrapper, which must report it as
    // maxed once it is complete.
    Brindlex::System::Progression::PurchaseBuildTick tick(*world, *b);
    EXPECT_TRUE(tick.Query().maxed);
}

TEST_F(BuildableObjectTest, ARestoredBuildIsNotPaidOrReportedAgain) {
    auto* b = MakeBuild("Build Desk", 500, 1000);
    // The argument true marks a build that was already paid for in an earlier session. The object
    // is shown, but the steps that go with a fresh completion are left out: no OnBuild, no event,
    // no sound, no new entry in the progress list.
    b->CompleteBuild(true);
    EXPECT_TRUE(b->BuildObject()->activeSelf());
    b->Build();
    b->PartialMoneyBuild();
    // The full 1000 is still there although 500 was never paid in this session: completion also
    // closes both payment paths.
    EXPECT_EQ(money->Money(), 1000);
    EXPECT_TRUE(progress->built.empty()) << "already in the saved list";
    EXPECT_EQ(probe->built, 0);
    EXPECT_EQ(BuildEvents(), 0);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(BuildableObjectTest, BundlesPayABillEachAndTheLastPaysWhatIsLeft) {
    // A bill is worth 10 without a store level: 25 takes two bills and then 5.
    auto* b = MakeBuild("Build Desk", 25, 1000);
    // 25 - 10 = 15, then 15 - 10 = 5, then the last bill pays only 5. The fourth call finds
    // nothing owed.
    const int64_t expected[] = {15, 5, 0, 0};
    for (int64_t left : expected) {
        b->PartialMoneyBuild();
        EXPECT_EQ(b->Cost(), left);
    }
    EXPECT_EQ(money->Money(), 975) << "exactly the price";
    EXPECT_TRUE(b->completed());
    EXPECT_EQ(paidOut, 1);
    // Four calls were made, but the fourth paid nothing and so gave no pulse.
    EXPECT_EQ(Pulses(Engine::HapticPulse::LightImpact), 3) << "one per paying bundle";
}

TEST_F(BuildableObjectTest, ABundleNeverTakesMoreThanTheWalletHolds) {
    // The wallet was spent elsewhere while the bills flew: the cost falls only by what was paid.
    auto* b = MakeBuild("Build Desk", 40, 15);
    // The first bundle pays a full 10, the second only the 5 left in the wallet, the third
    // nothing. The cost stops at 25 and the build stays open for later payments.
    const int64_t expected[] = {30, 25, 25};
    for (int64_t left : expected) {
        b->PartialMoneyBuild();
        EXPECT_EQ(b->Cost(), left);
    }
    EXPECT_EQ(money->Money(), 0);
    EXPECT_FALSE(b->completed());
}

TEST_F(BuildableObjectTest, BothPaymentsEndInTheSameCompletion) {
    enum class Path { Ticks, Bundles };
    for (Path path : {Path::Ticks, Path::Bundles}) {
        SCOPED_TRACE(path == Path::Ticks ? "ticks" : "bundles");
        Boot(DefaultSettings());
        Wire();
        // Both lists of results live in the fixture, so the first path's counts would otherwise
        // spill into the second.
        paidOut = 0;
        sounds.clear();
        auto* b = MakeBuild("Build Area", 40, 1000);
        ASSERT_EQ(b->myBuildableType, BuildableType::ShopNewArea);
        // The count starts at one before anything is built. The second path needs the same
        // starting point, so this also checks that the new boot did not carry over the area
        // unlocked by the first.
        ASSERT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(0), 1);
        // Ticks need 40 calls at 1 each, bundles need 4 at 10. The limit of 100 turns a build that
        // never completes into a failed assertion instead of an endless loop.
        for (int i = 0; i < 100 && !b->completed(); ++i) path == Path::Ticks ? b->Build() : b->PartialMoneyBuild();
        ASSERT_TRUE(b->completed());
        EXPECT_EQ(money->Money(), 960);
        EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(0), 2) << "the area counts whichever way it was paid";
        EXPECT_EQ(paidOut, 1);
        EXPECT_EQ(progress->built, std::vector<std::string>{"Build Area"});
        // A new area has its own sound in place of the FinishBuild that an ordinary build plays.
        EXPECT_EQ(sounds, std::vector<std::string>{"NewArea"});
    }
}

// The price is not a multiple of the bill, which is the case of interest. Three bills of 10 leave
// the stack for a price of 25, but the wallet pays 10 + 10 + 5, so 60 becomes 35.
TEST_F(BuildableObjectTest, TheCashStackPaysTheWholeCostWithItsBills) {
    auto* b = MakeBuild("Build Desk", 25, 60);
    world->BeginBatch();
    auto* player = Make("Carrier");
    auto* pivot = Make("Pivot", player);
    auto* points = Make("Points", player);
    // Six points for six bills: 60 in the wallet at 10 a bill. They stand 0.1 apart, the same
    // distance as the pile's `offset`.
    for (int i = 0; i < 6; ++i) Make("P" + std::to_string(i), points, {0, 0.1f * static_cast<float>(i), 0});
    auto* pile = player->AddComponent<Brindlex::Gameplay::PlayerItemsStack>();
    pile->stackPivot = pivot;
    pile->stackPointsRoot = points;
    pile->offset = 0.1f;
    world->EndBatch();
    // The bill is made between BeginTemplate and EndTemplate so that it serves as the prefab the
    // stack copies from, not as a bill of its own in the scene.
    world->BeginTemplate();
    auto* billTemplate = Make("Bill");
    world->EndTemplate();
    pile->CreateMoneyStackAtStart(60, 10, Engine::Prefab{"Bill", billTemplate});
    ASSERT_EQ(pile->StackItems().size(), 6u);

    auto run = b->BuildByMoney();
    ASSERT_TRUE(run.valid());
    EXPECT_TRUE(b->IsBuilding());
    // The first run has not been stepped yet, so the refusal has to come from the state set when
    // it started. A second run would send bills for the same debt.
    EXPECT_FALSE(b->BuildByMoney().valid()) << "one cash payment at a time";
    // The step limit keeps a run that never ends from hanging the test, and the check after the
    // loop reports it.
    for (int i = 0; i < 500 && run.running(); ++i) Step(1);
    EXPECT_FALSE(run.running());
    EXPECT_FALSE(b->IsBuilding());
    EXPECT_EQ(b->Cost(), 0);
    EXPECT_TRUE(b->completed());
    EXPECT_EQ(money->Money(), 35) << "25 paid, nothing lost to the third bill";
    EXPECT_EQ(pile->StackItems().size(), 3u) << "three bills flew";
    EXPECT_EQ(progress->built, std::vector<std::string>{"Build Desk"});
}

} // namespace

// The bar shows the part still owed, so it shrinks as money comes in: 55 ticks of 200 pay 11000,
// which leaves 9000 of 20000, a width of 0.45. The text shortens 20000 to 20K but writes 9000 in
// full.
TEST_F(BuildableObjectTest, ThePriceLabelFollowsTheCostAndThePaidFraction) {
    // maxBuildTime 2: a cost of 20000 pays 200 a tick.
    world->BeginBatch();
    auto* zone = Make("Build Desk");
    auto* b = zone->AddComponent<BuildableObject>();
    b->cost = 20000;
    b->buildObject = Make("Desk", zone);
    auto* tag = Make("Tag", zone);
    auto* text = Make("Text", tag)->AddComponent<Engine::WorldLabel>();
    auto* bar = Make("Bar", tag);
    auto* label = tag->AddComponent<Brindlex::UI::ProgressBarCostLabel>();
    label->filledBar = bar;
    // The bar's width is this starting scale times the fraction left. At 1 the x scale can be read
    // directly as that fraction.
    label->filledBarStartXScale = 1.0f;
    b->costLabel = label;
    money = Make("Player")->AddComponent<Brindlex::Gameplay::PlayerMoney>();
    world->EndBatch();
    Step(1);
    b->Initialize();
    EXPECT_EQ(text->text, "20K") << "set-up shows the whole price in the money format";
    EXPECT_FLOAT_EQ(bar->transform().localScale().x, 1.0f);

    money->AddMoney(100000, 0);
    for (int i = 0; i < 55; ++i) b->Build();
    EXPECT_EQ(b->Cost(), 9000);
    EXPECT_EQ(text->text, "9000") << "each wallet tick shows the new cost at once";
    EXPECT_NEAR(bar->transform().localScale().x, 0.45f, 1e-4f);

    // A bundle of bills rolls the plain number down (a bill is worth 10 without a store level).
    b->PartialMoneyBuild();
    EXPECT_EQ(b->Cost(), 8990);
    // Unlike a wallet tick, a bundle starts a roll, so the text reaches the new cost only after
    // some steps. Ten are enough here.
    EXPECT_TRUE(label->Rolling());
    Step(10);
    EXPECT_EQ(text->text, "8990");

    // A residual from the save shows at once; one above the cost changes nothing.
    b->SetResidualCost(12000);
    EXPECT_EQ(text->text, "8990");
    // Below the current 8990, so it is taken. The fraction is still measured against the full
    // price: 5000 / 20000 = 0.25.
    b->SetResidualCost(5000);
    EXPECT_EQ(text->text, "5000");
    EXPECT_NEAR(bar->transform().localScale().x, 0.25f, 1e-4f);
}

// With a price of 0, dividing the rest by the price would be 0 / 0. A free build counts as fully
// paid instead, giving a paid fraction of 1 and a bar of width 0.
TEST_F(BuildableObjectTest, AFreeBuildFillsItsLabelWithoutDividingByZero) {
    world->BeginBatch();
    auto* zone = Make("Build Free");
    auto* b = zone->AddComponent<BuildableObject>();
    b->cost = 0;
    b->buildObject = Make("Thing", zone);
    auto* tag = Make("Tag", zone);
    Make("Text", tag)->AddComponent<Engine::WorldLabel>();
    auto* bar = Make("Bar", tag);
    auto* label = tag->AddComponent<Brindlex::UI::ProgressBarCostLabel>();
    label->filledBar = bar;
    b->costLabel = label;
    world->EndBatch();
    Step(1);
    b->Initialize();
    EXPECT_EQ(b->DefaultCost(), 0);
    EXPECT_FLOAT_EQ(b->PaidFraction(), 1.0f);
    EXPECT_EQ(label->Text(), "0");
    EXPECT_FLOAT_EQ(bar->transform().localScale().x, 0.0f) << "nothing left to pay: an empty bar, not a NaN";
}
