// Money generators: the fill over time up to the capacity, the hand-over into the
// wallet or onto the carried pile, the grades kept in the progress file, and the
// generator's own upgrade menu opened by standing still in its zone.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../progression/ProgressTestWorld.h"
#include "StoreFixture.h"
#include "frame/GameState.h"
#include "frame/Level.h"
#include "money/MoneyCollectable.h"
#include "money/PlayerMoney.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/WorldLabel.h"
#include "player/FlyObject.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerItemsStack.h"
#include "player/PlayerMover.h"
#include "progression/ArgumentError.h"
#include "progression/PlayerProgressManager.h"
#include "progression/ProgressSerializer.h"
#include "store/StockMenuTrigger.h"
#include "store/StockObject.h"
#include "ui/StockUpgradesMenu.h"

namespace StockObjectTests {

using Brindlex::Gameplay::GameState;
using Brindlex::Gameplay::Level;
using Brindlex::Gameplay::MoneyCollectable;
using Brindlex::Gameplay::PlayerItemsStack;
using Brindlex::Gameplay::PlayerMoney;
using Brindlex::Gameplay::StockMenuTrigger;
using Brindlex::Gameplay::StockObject;
using Brindlex::System::Progression::PlayerProgressManager;
using Brindlex::System::Progression::UpgradeType;
using Brindlex::UI::StockUpgradesMenu;

// An interval of 0.5 s is therefore four frames, and 0.25 s is two.
constexpr float kFrame = 0.125f;  // exact in binary, so interval counts land on whole frames
// Names no real content: Open registers the catalogue text under this key and gives the same key
// to the level.
constexpr const char* kCatalogue = "Settings/LevelUpgrades/StockTest";

// Shared ground for the generator tests: Open builds the store and the player, MakeStock adds
// generators, and Ready starts them. After that a test moves time in chosen steps and compares the
// generator's money with the wallet, the carried pile and the file on disk.
class StockObjectTest : public BoutiqueTest::StoreFixture {
protected:
    ProgressTest::TempDataFolder folder;
    PlayerProgressManager* manager = nullptr;
    GameState* state = nullptr;
    Engine::GameObject* player = nullptr;
    PlayerMoney* wallet = nullptr;
    PlayerItemsStack* pile = nullptr;

    // The content root is process-wide and the menu tests move it, so it is put back here;
    // otherwise later tests would load from the wrong folder.
    void TearDown() override {
        Engine::Resources::SetRoot("content");
        StoreFixture::TearDown();
    }

    // Capacity 50 -> 80 -> 120 and gain time 0.5 -> 0.25 -> 0.125 s, each next grade 100, 250.
    static std::string Catalogue(const std::string& gainTimes = "0.5, 0.25, 0.125") {
        std::vector<std::string> t;
        std::string rest = gainTimes;
        // Cuts the text at each comma and leaves the last piece in rest, which the next line adds.
        // "0.5, 0.25, 0.125" gives three pieces; their leading blanks do no harm in JSON. The
        // result indexes t[0] to t[2], so callers must pass three values.
        for (size_t at; (at = rest.find(',')) != std::string::npos; rest = rest.substr(at + 1)) t.push_back(rest.substr(0, at));
        t.push_back(rest);
        return R"({"stockMaxMoney": [{"price": 0, "value": 50}, {"price": 100, "value": 80}, {"price": 250, "value": 120}],
                   "moneyGainTime": [{"price": 0, "value": )" + t[0] + R"(}, {"price": 100, "value": )" + t[1] +
               R"(}, {"price": 250, "value": )" + t[2] + "}]}";
    }

    // A store with a level (bills worth 10), a round not yet started and a player
    // standing away from everything, carrying a pile with `pileSlots` slots.
    // Leaves a batch open: the test adds its generators and calls Ready().
    void Open(const std::string& extraSettings = "", int pileSlots = 10, bool keepProgress = false,
              const std::string& catalogue = Catalogue()) {
        std::string settings = DefaultSettings();
        // Position 1 is just inside the opening brace of the JSON object. Extra settings must
        // therefore end with a comma, as the callers' strings do.
        settings.insert(1, extraSettings);
        // The half second is added only when the caller gave no collection time, so the key is not
        // inserted twice.
        if (extraSettings.find("stockCollectMoneyTime") == std::string::npos) settings.insert(1, R"("stockCollectMoneyTime": 0.5, )");
        // A relaunch keeps the preference store, as the disk would (it marks the progress file as ours).
        auto keptPrefs = prefs;
        Boot(settings);
        if (keepProgress && keptPrefs) {
            prefs = keptPrefs;
            Engine::PreferenceStore::Set(prefs);
        }
        // The text must be registered before the level and the generators start, as they look
        // their grades up under this key.
        Engine::Resources::SetOverride(kCatalogue, catalogue);
        // Without this, grades saved by an earlier Open in the same test would be restored. It has
        // to happen before the progress manager is created.
        if (!keepProgress) std::filesystem::remove(folder.progress());
        world->BeginBatch();
        manager = Make("PlayerProgressManager")->AddComponent<PlayerProgressManager>();
        state = Make("GameState")->AddComponent<GameState>();
        auto* level = Make("Level")->AddComponent<Level>();
        level->levelUpgrades = kCatalogue;
        level->moneyAmountPerObject = 10;
        player = Make("Player", nullptr, {0, 0, -10});
        player->setLayer(10);
        player->AddComponent<Engine::Rigidbody>()->isKinematic = true;
        auto* body = player->AddComponent<Engine::CapsuleCollider>();
        // With height 1.8 and its centre at 0.9, the capsule stands on the ground at the player's
        // position.
        body->radius = 0.3f;
        body->height = 1.8f;
        body->center = {0, 0.9f, 0};
        wallet = player->AddComponent<PlayerMoney>();
        auto* pileObject = Make("Pile", player, {0, 1, 0.4f});
        auto* slots = Make("Slots", pileObject);
        // The slots rise by 0.06 each, the same distance as the pile's own offset below.
        for (int i = 0; i < pileSlots; ++i) Make("Slot " + std::to_string(i), slots, {0, 0.06f * static_cast<float>(i), 0});
        pile = pileObject->AddComponent<PlayerItemsStack>();
        pile->stackPivot = Make("Pivot", pileObject);
        pile->stackPointsRoot = slots;
        pile->offset = 0.06f;
        player->AddComponent<Brindlex::Gameplay::Player::PlayerMover>();
        player->AddComponent<Brindlex::Gameplay::PlayerCharacter>();
    }
    // Closes the batch that Open left open and runs one frame, so a test reads labels, grades and
    // capacities only after the components have started.
    void Ready() {
        world->EndBatch();
        Step(1, kFrame);
    }
    // A generator built in code: `drops` drop points, a label and a full sign at scale 1.5.
    StockObject* MakeStock(const std::string& name, Engine::Vector3 pos, int drops, bool withZone = true) {
        auto* g = Make(name, nullptr, pos);
        g->setLayer(9);
        // Without a zone, physics cannot report the player, and the test calls OnPlayerEnter
        // itself to choose the exact frame.
        if (withZone) {
            auto* zone = g->AddComponent<Engine::BoxCollider>();
            zone->size = {2, 1.2f, 1.5f};
            // Half the height, so the trigger box stands on the ground and the player's capsule
            // reaches into it.
            zone->center = {0, 0.6f, 0};
            zone->isTrigger = true;
        }
        auto* stock = g->AddComponent<StockObject>();
        stock->moneySpawnPoint = Make("Spawn", g, {0, 1.4f, 0});
        auto* root = Make("Drops", g);
        // Points lie 0.2 apart along x. For a generator at x = 6 with three points the middle one
        // is at 6.2, which the pop-up check relies on.
        for (int i = 0; i < drops; ++i) Make("Point " + std::to_string(i), root, {0.2f * static_cast<float>(i), 1.6f, 0.5f});
        stock->moneyDropPointsRoot = root;
        stock->moneyRoot = Make("Money", g);
        stock->labelText = Make("Label", g, {0, 2.4f, 0})->AddComponent<Engine::WorldLabel>();
        auto* sign = Make("Full Sign", g, {0, 3, 0});
        // A scale other than 1 shows whether the sign grows back to what was authored or just to
        // 1.
        sign->transform().setLocalScale(Engine::Vector3(1.5f));
        stock->fullLabel = sign;
        return stock;
    }
    // Moves the player in one jump; the trigger notices only at the next physics step, so tests
    // step before they look.
    void WalkTo(const Engine::Vector3& p) { player->transform().setPosition(p); }
    // Bills already marked for destruction may still be listed as children, so they are left out
    // of the count.
    static int LiveChildren(Engine::GameObject& root) {
        int n = 0;
        for (auto* c : root.transform().children()) n += !c->gameObject().isBeingDestroyed();
        return n;
    }
    // Frames (of kFrame) at which the generator's money went up, over `frames` frames.
    std::vector<int> RecordFills(StockObject& stock, int frames) {
        // Frames are numbered from 1 and counted from the call, not from the round start. Any
        // change of the sum is noted, so use it while nobody is collecting.
        std::vector<int> at;
        int64_t last = stock.money;
        for (int f = 1; f <= frames; ++f) {
            Step(1, kFrame);
            if (stock.money != last) at.push_back(f);
            last = stock.money;
        }
        return at;
    }
    Brindlex::System::Progression::PlayerProgress OnDisk() const {
        // Reads the file back instead of asking the manager, so a grade kept only in memory would
        // not pass.
        return Brindlex::System::Progression::ProgressSerializer::Parse(ProgressTest::ReadFile(folder.progress()));
    }
};

// ---- the fill over time ---------------------------------------------------------------

TEST_F(StockObjectTest, FillsOneBillPerIntervalFromTheRoundStartUntilFullThenAnUpgradeRestartsIt) {
    Open();
    StockObject* stock = MakeStock("Stock A", {6, 0, 6}, 3);
    Ready();
    EXPECT_EQ(stock->capacity, 50);
    EXPECT_FLOAT_EQ(stock->moneyGainTime, 0.5f);
    EXPECT_EQ(stock->LabelString(), "0/50");
    EXPECT_FALSE(stock->fullLabel->activeSelf()) << "the sign is hidden at start";

    // Eight frames are a full second, long enough for two bills if the generator wrongly ran
    // before the round.
    EXPECT_TRUE(RecordFills(*stock, 8).empty()) << "idle while the store waits for the first tap";
    state->StartRound();
    // The fifth bill comes at frame 20; the ten frames after it show that a full generator makes
    // no more.
    EXPECT_EQ(RecordFills(*stock, 30), (std::vector<int>{4, 8, 12, 16, 20})) << "one bill per 0.5 s, five bills to 50";
    EXPECT_EQ(stock->money, 50);
    EXPECT_EQ(stock->cooldown, 0.0f) << "idle once full";
    EXPECT_EQ(stock->LabelString(), StockObject::kFullTextFallback);
    EXPECT_TRUE(stock->FullSignShown());
    EXPECT_TRUE(stock->fullLabel->activeSelf());
    // The ten idle frames also gave the sign time to finish growing.
    EXPECT_NEAR(stock->fullLabel->transform().localScale().x, 1.5f, 1e-4f) << "grown to its authored scale";
    // Three drop points: the pile shows three bills, the other two vanished where they landed.
    EXPECT_EQ(stock->moneyStack.size(), 3u);
    EXPECT_EQ(LiveChildren(*stock->moneyRoot), 3);
    EXPECT_FALSE(stock->IsBusy());
    EXPECT_EQ(stock->MoneyProduced(), 50);

    // A bigger capacity makes it not full: the sign goes and the interval runs again.
    stock->IncrementGrade(UpgradeType::StockMaxMoney);
    EXPECT_EQ(stock->capacity, 80);
    // The cooldown was 0 while full and is now a whole interval, so the next bill is not due at
    // once.
    EXPECT_FLOAT_EQ(stock->cooldown, 0.5f);
    EXPECT_FALSE(stock->FullSignShown());
    EXPECT_EQ(stock->LabelString(), "50/80");
    // Three bills lift 50 to 80, still four frames apart because only the capacity was upgraded.
    EXPECT_EQ(RecordFills(*stock, 12), (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(stock->money, 80);
    EXPECT_EQ(stock->LabelString(), StockObject::kFullTextFallback);
    Step(4, kFrame);  // the last bill lands
    EXPECT_EQ(LiveChildren(*stock->moneyRoot), 3) << "the visible pile still stops at the drop points";
}

TEST_F(StockObjectTest, TheLabelCountsUpToEachNewBillWithinTheInterval) {
    Open();
    StockObject* stock = MakeStock("Stock A", {6, 0, 6}, 3);
    Ready();
    state->StartRound();
    Step(4, kFrame);  // the first bill: the label starts counting from 0
    EXPECT_EQ(stock->money, 10);
    // Stops one frame before the second bill, so the count must already have reached 10 with
    // nothing new to count towards.
    Step(3, kFrame);  // 0.375 s later, past the 0.3 s count
    EXPECT_EQ(stock->LabelString(), "10/50");
    EXPECT_EQ(stock->labelText->text, "10/50") << "the world label shows the same text";
}

// ---- the hand-over ---------------------------------------------------------------------

TEST_F(StockObjectTest, HandOverToTheWalletCreditsEverythingAtOnceAndSendsTheBillsAFewPerStep) {
    Open(R"("stockCollectMoneyTime": 0.04, )");
    StockObject* stock = MakeStock("Stock A", {6, 0, 6}, 3);
    Ready();
    state->StartRound();
    Step(20, kFrame);
    ASSERT_EQ(stock->money, 50);
    // The stack empties during the hand-over, so the references are kept here to see afterwards
    // what became of each bill.
    std::vector<Engine::Ref<Engine::GameObject>> bills(stock->moneyStack.begin(), stock->moneyStack.end());
    Engine::Vector3 popupAt(0);
    int64_t popupAmount = -1;
    // Catches the pop-up call in local variables in place of a real pop-up. The locals are
    // captured by reference, so the hook must not be called after this test ends.
    StockObject::PlugsOf(*world).showMoneyCollectPopUp = [&](const Engine::Vector3& p, int64_t amount) {
        popupAt = p;
        popupAmount = amount;
    };

    WalkTo({6, 0, 6});
    Step(1, kFrame);  // the physics step opens the pair; the frame after starts the hand-over
    // A frame this short starts the hand-over but leaves almost no time for sending, so the credit
    // can be checked while the bills are still on their points.
    Step(1, 0.001f);
    EXPECT_TRUE(stock->playerIsInRange);
    EXPECT_TRUE(stock->isCollectingMoney);
    EXPECT_EQ(wallet->Money(), 50) << "the whole sum at once, not per bill";
    EXPECT_EQ(stock->money, 0);
    EXPECT_FALSE(stock->FullSignShown());
    EXPECT_EQ(popupAmount, 50);
    EXPECT_NEAR(popupAt.x, 6.2f, 1e-4f) << "over the middle of the three bills";
    // Three bills, 0.04 s to send them, 0.02 s steps: round(0.06 / 0.04) = 2 per step.
    EXPECT_EQ(stock->objectsPerTick, 2);
    EXPECT_TRUE(stock->IsBusy());

    // Exactly one physics step of 0.02 s: two of the three bills leave and one stays.
    Step(1, 0.02f);
    EXPECT_EQ(stock->moneyStack.size(), 1u) << "two bills left in the first physics step";
    Step(2, 0.02f);
    EXPECT_TRUE(stock->moneyStack.empty());
    EXPECT_FALSE(stock->isCollectingMoney);
    EXPECT_FALSE(stock->IsBusy());
    // A reference that tests false means the bill has arrived and been destroyed; one that still
    // exists must be carrying its flight component.
    for (auto& b : bills) EXPECT_TRUE(!b || b->GetComponent<Brindlex::Gameplay::FlyObject>()) << "every bill flew to the player";
    // The tolerance is just over one 0.02 s step, as the interval may already have run for that
    // long.
    EXPECT_NEAR(stock->cooldown, 0.5f, 0.021f) << "the interval starts again after the hand-over";
    EXPECT_EQ(stock->LabelString(), "0/50");

    // Still standing there: each new bill is handed over as it comes.
    Step(5, kFrame);
    // Five frames are 0.625 s, enough for one more bill and not two: 50 + 10.
    EXPECT_EQ(wallet->Money(), 60);
    EXPECT_EQ(stock->money, 0);
}

TEST_F(StockObjectTest, LessThanOneBillIsNeverHandedOver) {
    Open();
    StockObject* stock = MakeStock("Stock A", {6, 0, 6}, 3, /*withZone*/ false);
    Ready();
    // Half of one bill, which is worth 10 here. The sum must stay with the generator, not be
    // rounded up to a bill or lost.
    stock->money = 5;
    stock->OnPlayerEnter();
    Step(3, kFrame);
    EXPECT_EQ(stock->money, 5);
    EXPECT_EQ(wallet->Money(), 0);
    EXPECT_FALSE(stock->isCollectingMoney);
}

// One way of sharing bills between drop points, wallet and carried pile. The last number is the
// smaller of the bills lying out and the pile's slots, so 3 bills and 2 slots leave 2.
struct PileCase {
    const char* what;
    int drops;       // drop points of the generator
    int billsMade;   // bills made before the player walks in
    int pileSlots;   // slots of the carried pile
    int onPile;      // bills standing on the pile afterwards
};

class StockPileHandOverTest : public StockObjectTest, public ::testing::WithParamInterface<PileCase> {};

TEST_P(StockPileHandOverTest, EveryBillsWorthReachesTheWalletWhateverLiesOnTheDropPoints) {
    const PileCase c = GetParam();
    // This setting sends bills onto the carried pile, where each is credited as it lands, instead
    // of paying the whole sum at once.
    Open(R"("moneyStack": true, )", c.pileSlots);
    StockObject* stock = MakeStock("Stock A", {6, 0, 6}, c.drops, /*withZone*/ false);
    Ready();
    state->StartRound();
    // Four frames make one bill, so the loop of frames ends exactly on the last one wanted.
    Step(4 * c.billsMade, kFrame);
    ASSERT_EQ(stock->money, 10 * c.billsMade);
    // A bill beyond the last drop point has nothing to lie on, so the smaller number is what can
    // be seen.
    const int lying = std::min(c.drops, c.billsMade);
    ASSERT_EQ(static_cast<int>(stock->moneyStack.size()), lying);

    stock->OnPlayerEnter();
    Step(1, 0.001f);
    EXPECT_TRUE(stock->isCollectingMoney);
    EXPECT_EQ(stock->money, 0);
    // Five bills on three points leave two without an object to carry, so 20 is paid straight away
    // and the other 30 must come with the bills.
    EXPECT_EQ(wallet->Money(), 10 * (c.billsMade - lying)) << "bills beyond the drop points are credited at once";
    EXPECT_EQ(LiveChildren(*stock->moneyRoot), lying - 1) << "one bill leaves per frame, the first at once";
    // The bills still lying need one frame fewer than this; the extra frame lets the generator
    // notice that it is done.
    Step(lying, 0.001f);
    EXPECT_EQ(LiveChildren(*stock->moneyRoot), 0);
    EXPECT_FALSE(stock->isCollectingMoney);

    // The player leaves first, as the wait below is longer than an interval and a new bill would
    // otherwise be handed over too. Such a bill stays in the generator, which is why the balance
    // adds stock->money.
    stock->OnPlayerExit();
    Step(6, kFrame);  // every jump onto the pile has landed
    EXPECT_EQ(wallet->Money(), 10 * c.billsMade) << "nothing lost";
    EXPECT_EQ(wallet->Money() + stock->money, stock->MoneyProduced());
    // In the last case only two bills fit, yet the wallet still has the full 50: a bill that finds
    // no slot is paid and not kept.
    EXPECT_EQ(static_cast<int>(pile->StackItems().size()), c.onPile);
    EXPECT_FALSE(pile->IsLocked());
}

INSTANTIATE_TEST_SUITE_P(Cases, StockPileHandOverTest,
                         ::testing::Values(PileCase{"more bills than drop points", 3, 5, 10, 3},
                                           PileCase{"every bill lies on a drop point", 6, 4, 10, 4},
                                           PileCase{"the pile fills up half way", 3, 5, 2, 2}),
                         [](const ::testing::TestParamInfo<PileCase>& i) {
                             std::string n = i.param.what;
                             // Test names may hold only letters, digits and underscores, so "the
                             // pile fills up half way" becomes "the_pile_fills_up_half_way". The
                             // cast matters because isalnum is undefined for negative char values.
                             for (auto& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

// ---- grades ----------------------------------------------------------------------------

TEST_F(StockObjectTest, GradesAreSavedByNameAndRestoredIgnoringCaseAnyOtherTypeRaisesAndChangesNothing) {
    Open();
    StockObject* stock = MakeStock("Stock A", {6, 0, 6}, 3);
    Ready();
    state->StartRound();
    stock->IncrementGrade(UpgradeType::StockMaxMoney);
    stock->IncrementGrade(UpgradeType::StockMaxMoney);
    stock->IncrementGrade(UpgradeType::StockMoneyGainTime);
    // Two capacity grades go 50, 80, 120, while one gain-time grade goes from 0.5 to 0.25.
    EXPECT_EQ(stock->capacity, 120);
    EXPECT_FLOAT_EQ(stock->moneyGainTime, 0.25f);
    EXPECT_FALSE(stock->IsFullyGraded()) << "the gain time has a grade left";

    // Counted after the accepted upgrades, so any later write must come from a refused one.
    const int writes = manager->writeCount();
    for (UpgradeType other : {UpgradeType::RacksGrade, UpgradeType::VIPCash, UpgradeType::Cashier}) {
        EXPECT_THROW(stock->IncrementGrade(other), Brindlex::System::Progression::ArgumentError);
    }
    EXPECT_EQ(stock->CapacityGrade(), 2);
    EXPECT_EQ(stock->MoneyGainTimeGrade(), 1);
    EXPECT_EQ(manager->writeCount(), writes) << "a refused type writes nothing";

    stock->IncrementGrade(UpgradeType::StockMoneyGainTime);
    EXPECT_TRUE(stock->IsFullyGraded());
    auto saved = OnDisk().Level(0).StockGradesState;
    ASSERT_EQ(saved.size(), 1u) << "one entry per generator, updated in place";
    EXPECT_EQ(saved[0].StockName, "Stock A");
    EXPECT_EQ(saved[0].StockMaxMoneyGrade, 2);
    EXPECT_EQ(saved[0].StockMoneyGainTimeGrade, 2);

    // The next launch: the store loads with the round on hold.
    Open("", 10, /*keepProgress*/ true);
    // The name differs from the saved "Stock A" in case alone, and the lookup must still find that
    // entry.
    StockObject* again = MakeStock("STOCK a", {6, 0, 6}, 3);
    StockObject* other = MakeStock("Stock B", {-6, 0, 6}, 3);
    Ready();
    EXPECT_EQ(again->CapacityGrade(), 2);
    EXPECT_EQ(again->MoneyGainTimeGrade(), 2);
    EXPECT_EQ(again->capacity, 120);
    EXPECT_FLOAT_EQ(again->moneyGainTime, 0.125f);
    EXPECT_TRUE(again->IsFullyGraded());
    EXPECT_EQ(again->money, 0) << "the money held is not saved";
    EXPECT_EQ(other->CapacityGrade(), 0) << "no saved entry: grade 0";
    EXPECT_EQ(other->capacity, 50);
}

// ---- bad content -----------------------------------------------------------------------

TEST_F(StockObjectTest, BadContentValuesAreLoggedAtLoadAndSafeValuesUsed) {
    Engine::ScopedLogCapture log;
    // Each bad value would break a different part: a zero collection time is a divisor in the
    // bills-per-step sum, and a zero gain time sets no interval.
    Open(R"("stockCollectMoneyTime": 0, )", 10, false, Catalogue("0, 0, 0"));
    StockObject* stock = MakeStock("Stock A", {6, 0, 6}, 4, /*withZone*/ false);
    // Set while the batch is still open, so the check made when the generator starts sees the bad
    // value and corrects it.
    stock->objectsPerTick = 0;
    Ready();
    EXPECT_TRUE(log.sink().contains("objectsPerTick 0 must be at least 1", Engine::LogLevel::Warning));
    EXPECT_EQ(stock->objectsPerTick, 1);
    EXPECT_TRUE(log.sink().contains("stockCollectMoneyTime is 0", Engine::LogLevel::Warning));
    EXPECT_TRUE(log.sink().contains("gain time 0 must be above 0", Engine::LogLevel::Warning));
    EXPECT_FLOAT_EQ(stock->moneyGainTime, StockObject::kFallbackGainTime) << "a zero interval would leave it idle for ever";

    state->StartRound();
    Step(24, kFrame);  // three seconds at one bill per second
    EXPECT_EQ(stock->money, 30);
    stock->OnPlayerEnter();
    Step(1, 0.001f);
    EXPECT_EQ(wallet->Money(), 30);
    // There are four drop points, so all three bills lie out and all three go in the first physics
    // step.
    EXPECT_EQ(stock->objectsPerTick, 3) << "no collection time: every bill leaves in one step";
    Step(1, 0.02f);
    EXPECT_TRUE(stock->moneyStack.empty());
    Step(1, 0.001f);
    EXPECT_FALSE(stock->isCollectingMoney);
}

// ---- the menu zone and the menu --------------------------------------------------------

class StockMenuTest : public StockObjectTest {
protected:
    StockObject* stock = nullptr;
    StockMenuTrigger* trigger = nullptr;
    Brindlex::Gameplay::Player::PlayerMover* mover = nullptr;

    // The shipped generator and menu templates in a store with a HUD canvas.
    void OpenShipped(const std::string& name = "Stock 1") {
        // The real templates are needed here, so the root is moved before Open. The catalogue
        // override still applies, which keeps the prices and steps of the other tests.
        Engine::Resources::SetRoot(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content");
        Open();
        Make("HUD")->AddComponent<Engine::Canvas>();
        const Engine::Prefab prefab = Engine::SceneLoader::GetTemplate(*world, "StockObject");
        // A failed assertion in this helper leaves the helper only; the calling test goes on with
        // null pointers.
        ASSERT_TRUE(prefab);
        auto* g = world->Instantiate(*prefab.get());
        g->SetActive(true);
        // Grades are saved under this name, so it is set while the batch is open, before the
        // generator starts and looks for its entry.
        g->setName(name);
        g->transform().setPosition({6, 0, 6});
        Ready();
        stock = g->GetComponent<StockObject>();
        trigger = g->GetComponentInChildren<StockMenuTrigger>();
        mover = player->GetComponent<Brindlex::Gameplay::Player::PlayerMover>();
        ASSERT_NE(stock, nullptr);
        ASSERT_NE(trigger, nullptr);
        // The round starts after the generator has loaded, which marks it as part of the store and
        // not as newly built under the player.
        state->StartRound();
        Step(1, kFrame);
    }
    Engine::Vector3 MenuSpot() const { return trigger->transform().position(); }
};

TEST_F(StockMenuTest, SteeringKeepsTheMenuClosedStandingStillOpensItAndItPricesBuysAndCloses) {
    OpenShipped();
    ASSERT_FALSE(trigger->waitForPlayerExit) << "the store loaded with the generator already built";
    Engine::ScriptedInput input(Engine::InputState::Install(*world));
    // A held pointer stands for steering. The wait for the menu must run from the release, not
    // from the moment the player walked in.
    input.PointerDown({270, 200});
    WalkTo(MenuSpot());
    Step(12, kFrame);  // 1.5 s inside, still steering
    EXPECT_TRUE(trigger->isInTrigger);
    EXPECT_EQ(StockUpgradesMenu::Instance(), nullptr) << "never while the pointer is held";
    input.PointerUp({270, 200});
    Step(4, kFrame);
    EXPECT_EQ(StockUpgradesMenu::Instance(), nullptr) << "0.5 s of the 0.6 s wait";
    // The fifth frame after the release makes 0.625 s, the first one past the wait of 0.6 s.
    Step(1, kFrame);
    StockUpgradesMenu* menu = StockUpgradesMenu::Instance();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsShown());
    EXPECT_EQ(menu->CurrentStockObject(), stock);
    EXPECT_FALSE(mover->CanMove()) << "the menu holds the player";
    // The generator paid out on the way in, so the sum is read here instead of being assumed. It
    // has to stay under 100, or the first grade would be affordable.
    const int64_t had = wallet->Money();
    ASSERT_LT(had, 100) << "what the generator handed over on the way in";
    Step(2, kFrame);  // scaled in: the buttons take presses
    EXPECT_EQ(wallet->Money(), had) << "nothing is handed over while the menu is open";

    // Prices are the next rung's; the wallet is empty, so both rows are greyed.
    auto capacityRow = menu->Row(UpgradeType::StockMaxMoney);
    EXPECT_EQ(capacityRow.price, 100);
    EXPECT_EQ(capacityRow.grade, 0);
    EXPECT_FALSE(capacityRow.canBuy);
    EXPECT_FALSE(menu->capacityBuyButton->interactable);
    EXPECT_EQ(menu->capacityPriceText->color, menu->unavailablePriceColor);
    EXPECT_EQ(menu->capacityPriceText->text, "100");
    // The shown level is the grade plus one, so grade 0 reads as level 1.
    EXPECT_EQ(menu->capacityGradeText->text, "LVL 1");
    // The gain over the current value: 30 more on 50 is 60 per cent. For the interval it is the
    // time saved, 0.25 of 0.5 s.
    EXPECT_EQ(menu->capacityPercentText->text, "+60%") << "50 -> 80";
    EXPECT_EQ(menu->gainTimePercentText->text, "+50%") << "0.5 s -> 0.25 s";
    menu->Click(UpgradeType::StockMaxMoney);
    EXPECT_EQ(stock->CapacityGrade(), 0) << "an unaffordable click buys nothing";

    // Brings the wallet to exactly 450. Capacity takes 100 and then 250, and the 100 left is just
    // the price of the first gain-time grade.
    wallet->AddMoney(450 - had, 0);
    menu->UpdatePricesAvailability();
    EXPECT_TRUE(menu->capacityBuyButton->interactable);
    // Bought once through the button and next time through Click, so both ways into a purchase are
    // covered.
    menu->capacityBuyButton->Press();
    EXPECT_EQ(stock->CapacityGrade(), 1);
    EXPECT_EQ(stock->capacity, 80);
    EXPECT_EQ(wallet->Money(), 350);
    EXPECT_EQ(menu->Row(UpgradeType::StockMaxMoney).price, 250);
    EXPECT_EQ(menu->capacityGradeText->text, "LVL 2");
    menu->Click(UpgradeType::StockMaxMoney);
    EXPECT_EQ(wallet->Money(), 100);
    EXPECT_TRUE(menu->Row(UpgradeType::StockMaxMoney).maxed);
    EXPECT_TRUE(menu->capacityCheckMark->activeSelf()) << "a maxed row shows only its check mark";
    EXPECT_FALSE(menu->capacityBuyButton->gameObject().activeSelf());
    menu->Click(UpgradeType::StockMaxMoney);
    EXPECT_EQ(wallet->Money(), 100) << "a maxed row charges nothing";
    EXPECT_TRUE(menu->Row(UpgradeType::StockMoneyGainTime).canBuy) << "100 pays the next gain-time grade exactly";
    auto saved = OnDisk().Level(0).StockGradesState;
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].StockName, "Stock 1");
    EXPECT_EQ(saved[0].StockMaxMoneyGrade, 2);

    // While the menu is open the generator keeps its money.
    Step(8, kFrame);
    EXPECT_GT(stock->money, 0);
    // Read after the wait and before the closing, so the increase further down can come only from
    // the hand-over that the open menu held back.
    const int64_t before = wallet->Money();
    menu->closeButton->Press();
    EXPECT_TRUE(mover->CanMove());
    Step(4, kFrame);  // the 0.2 s closing, then the menu is gone
    EXPECT_EQ(StockUpgradesMenu::Instance(), nullptr);
    EXPECT_GT(wallet->Money(), before) << "closed: the money is handed over";
    // A full second with the player still inside, well past the 0.6 s wait, shows that standing on
    // does not count as a new visit.
    Step(8, kFrame);
    EXPECT_EQ(StockUpgradesMenu::Instance(), nullptr) << "not again until the player leaves and comes back";

    // Going back to the start leaves the zone, and two frames let physics report it; only then may
    // a new wait begin.
    WalkTo({0, 0, -10});
    Step(2, kFrame);
    EXPECT_FALSE(trigger->isInTrigger);
    WalkTo(MenuSpot());
    // Seven frames are 0.875 s, which covers the physics step that notices the player and the wait
    // itself.
    Step(7, kFrame);
    EXPECT_NE(StockUpgradesMenu::Instance(), nullptr);
}

TEST_F(StockMenuTest, AGeneratorBuiltUnderThePlayerGrowsInAndWaitsForThePlayerToComeBack) {
    OpenShipped();
    WalkTo({-6, 0, -6});
    const Engine::Prefab prefab = Engine::SceneLoader::GetTemplate(*world, "StockObject");
    auto* g = world->Instantiate(*prefab.get());
    g->setName("Stock 2");
    g->transform().setPosition({-6, 0, -6 + 0.85f});  // its menu zone right where the player stands
    // Activated last, with name and place already set and the round running. This is what makes it
    // count as just built, unlike the generator from OpenShipped.
    g->SetActive(true);
    Step(1, kFrame);
    auto* built = g->GetComponent<StockObject>();
    auto* zone = g->GetComponentInChildren<StockMenuTrigger>();
    EXPECT_TRUE(zone->waitForPlayerExit);
    // Checked after one frame, while the growing has barely begun.
    EXPECT_LT(g->transform().localScale().y, 0.5f) << "it grows into place";
    // At 1.25 s the growing is over and the wait would have passed twice, yet no menu may open for
    // a player who never walked in.
    Step(10, kFrame);
    EXPECT_NEAR(g->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(g->transform().localScale().y, 1.0f, 1e-4f);
    EXPECT_NEAR(g->transform().localScale().z, 1.0f, 1e-4f);
    EXPECT_EQ(StockUpgradesMenu::Instance(), nullptr);
    EXPECT_GT(built->MoneyProduced(), 0) << "it produces from the moment it is built";

    // Stepping out clears the flag. Without this the zone would go on ignoring the player.
    WalkTo({-6, 0, -12});
    Step(2, kFrame);
    EXPECT_FALSE(zone->waitForPlayerExit);
    WalkTo(zone->transform().position());
    Step(7, kFrame);
    ASSERT_NE(StockUpgradesMenu::Instance(), nullptr);
    // Two generators exist now, so the menu must belong to the one whose zone was entered, not to
    // the first one in the store.
    EXPECT_EQ(StockUpgradesMenu::Instance()->CurrentStockObject(), built);
}

TEST_F(StockMenuTest, AFullyGradedGeneratorNeverOpensItsMenu) {
    OpenShipped();
    // The catalogue has three steps for each value, so two upgrades of each reach the top.
    for (int i = 0; i < 2; ++i) {
        stock->IncrementGrade(UpgradeType::StockMaxMoney);
        stock->IncrementGrade(UpgradeType::StockMoneyGainTime);
    }
    ASSERT_TRUE(stock->IsFullyGraded());
    WalkTo(MenuSpot());
    // Two seconds of standing still are far more than the wait. The zone does not even record the
    // player as inside, so no later frame can open the menu.
    Step(16, kFrame);
    EXPECT_FALSE(trigger->isInTrigger);
    EXPECT_EQ(StockUpgradesMenu::Instance(), nullptr);
}

} // namespace StockObjectTests
