/*
 * Checks the upgrade rows and the menus that hold them, in a world built afresh for each scenario.
 * MenuWorld starts a store with small fixed price ladders, a player with two wallets and a fake
 * video SDK, and records the effects and assistant changes that purchases send out. Row tests set
 * flags and wallets, make a row from the template, then press or click it; menu tests open the
 * menu through a station. Remote config, storage take time and the SDK are process-wide, so
 * MenuWorld resets them when it goes, and flags are set only after it is built.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../progression/ProgressTestWorld.h"
#include "characters/Cashbox.h"
#include "characters/CharacterMover.h"
#include "characters/Customer.h"
#include "characters/CustomersSpawner.h"
#include "money/PlayerGoldbars.h"
#include "money/PlayerMoney.h"
#include "money/Tips.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/SphereCollider.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/sdk/Pelmora.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerInventory.h"
#include "player/PlayerMover.h"
#include "player/PlayerZone.h"
#include "progression/LevelUpgrades.h"
#include "progression/PurchaseServices.h"
#include "progression/UpgradeEffects.h"
#include "services/RemoteConfigLoader.h"
#include "store/Storage.h"
#include "store/UpgradesShop.h"
#include "ui/CustomersUpgradesMenu.h"
#include "ui/UpgradeButton.h"
#include "ui/UpgradesMenu.h"

using namespace Brindlex;
using System::Progression::EShopType;
using System::Progression::UpgradeEffects;
using System::Progression::UpgradeType;
using System::Progression::ValueGrade;

namespace {
// A station hears the player through its floor zone.
Gameplay::PlayerZone& StationZone(Engine::Component& station) {
    // The tests call OnTriggerEnter and OnTriggerExit on this zone by hand, passing the player's
    // collider, instead of walking the player in.
    return Gameplay::PlayerZone::Ensure(station.gameObject(), Gameplay::PlayerZone::Kind::Trigger);
}
} // namespace
using UI::UpgradeButton;

namespace {

// Turns {price, value} pairs into a ladder whose index is the grade. The rung at videoRung gets
// the video flag; the default of -1 equals no index, so such a ladder is sold for money
// throughout.
std::vector<ValueGrade> Rungs(std::vector<std::pair<int32_t, float>> rungs, int videoRung = -1) {
    std::vector<ValueGrade> v;
    for (size_t i = 0; i < rungs.size(); ++i) v.push_back({rungs[i].first, rungs[i].second, static_cast<int>(i) == videoRung});
    return v;
}

// Rung 0 of a value ladder is the starting grade and costs nothing, so a first purchase pays the
// price of rung 1: 250 for assistantsSpeed. The assistant and rack prices have no such free entry.
// Assistant numbers start at 1, so assistant 2 costs the second price, 800, and the first rack
// grade costs 400.
Settings::LevelUpgrades Catalogue() {
    Settings::LevelUpgrades t;
    t.cashierPrice = 500;
    t.assistantsPrice = {300, 800, 1600};
    t.lastAssistantGoldPrice = 30;
    t.assistantsSpeed = Rungs({{0, 1.8f}, {250, 2.1f}});
    t.assistantsBagsCapacity = Rungs({{0, 2}, {300, 3}});
    t.racksGradesPrices = {400, 1200};
    t.customersBagsCapacity = Rungs({{0, 1}, {150, 2}});
    t.customersBagsCapacityProbability = {1, 0.5f};
    t.customersSpeed = Rungs({{0, 1.5f}, {100, 2.0f}, {200, 2.5f}}, 1);  // rung 1 is offered for a video
    t.customersCash = Rungs({{0, 10}, {120, 15}});
    t.vipChance = Rungs({{0, 0}, {60, 5}, {90, 10}});  // starts at 0: no percentage can be shown
    t.vipCash = Rungs({{0, 40}, {200, 60}});
    t.offlineEarningsIncomes = Rungs({{0, 10}, {100, 15}});
    t.offlineEarningsSpeed = Rungs({{0, 60}, {100, 50}});
    t.offlineEarningsCapacity = Rungs({{0, 500}, {100, 800}});
    return t;
}

// Ladders that come from the settings resource rather than from the level's catalogue. They are
// laid out the same way: the free first rung is what the player starts with, so hands go from 2 to
// 3 bags for 150.
const char* kGlobalLadders = R"({
    "playerBagsCapacity": [{"price": 0, "value": 2}, {"price": 150, "value": 3}, {"price": 400, "value": 4}],
    "bagsTakeTime": [{"price": 0, "value": 1}, {"price": 80, "value": 0.8}],
    "rollerSpeed": [{"price": 0, "value": 1}, {"price": 90, "value": 1.25}],
    "teleportCooldown": [{"price": 0, "value": 30}, {"price": 70, "value": 20}]})";

// A store's progress, a player with both wallets, bag slots and a mover, the fake
// publisher SDK, and a canvas with the menus root; rows come from the shipped template.
class MenuWorld {
public:
    // Order matters here. The ladders are overridden before the settings instance is reset, and
    // the config reset and SDK install come before the launch, so the store starts with them in
    // place. The player's references are wired inside the batch, ahead of the first step.
    MenuWorld() {
        Engine::Resources::SetOverride("Settings/UpgradesSettings", kGlobalLadders);
        Settings::UpgradesSettings::ResetInstance();
        System::RemoteConfigLoader::Reset();
        Engine::Pelmora::Install(sdk);
        sdk->FinishInit();
        // With no video ready, the rung flagged for a video is sold for its money price, which is
        // how CustomersSpeed can cost 100 in the purchase table. Tests of the video offer turn
        // this on before they make the row.
        sdk->rewardedAvailable = false;
        launch = std::make_unique<ProgressTest::Launch>();
        m = launch->manager;
        m->SetLevelUpgrades(std::make_shared<Settings::LevelUpgrades>(Catalogue()));
        auto& w = world();
        w.BeginBatch();
        player = w.CreateGameObject("Player");
        player->transform().setLocalPosition({2, 0, 5});
        pc = player->AddComponent<Gameplay::PlayerCharacter>();
        money = player->AddComponent<Gameplay::PlayerMoney>();
        gold = player->AddComponent<Gameplay::PlayerGoldbars>();
        inventory = player->AddComponent<Gameplay::PlayerInventory>();
        for (int i = 0; i < 5; ++i) inventory->bags.emplace_back(w.CreateGameObject("Bag" + std::to_string(i), &player->transform()));
        inventory->capacity = 2;
        mover = player->AddComponent<Gameplay::Player::PlayerMover>();
        playerCollider = player->AddComponent<Engine::SphereCollider>();
        pc->money.reset(money);
        pc->goldbars.reset(gold);
        pc->playerInventory.reset(inventory);
        pc->playerMover.reset(mover);
        auto* hud = w.CreateGameObject("HUD");
        hud->AddComponent<Engine::Canvas>();
        menus = w.CreateGameObject("Menus", &hud->transform());
        menus->AddComponent<Engine::RectTransform>();
        w.EndBatch();
        launch->Step(0.1f);
        auto& s = System::Progression::PurchaseServices::Of(w);
        // Both handlers capture this and write into its vectors, so the fixture has to stay where
        // it is for as long as the launch lives.
        s.playEffect = [this](const std::string& id, float) { effects.push_back(id); };
        UpgradeEffects::SetAssistantsHandler(w, [this](Engine::World&, const UpgradeEffects::AssistantsChange& c) { assistants.push_back(c); });
    }
    // The launch goes first, while the SDK and settings it was started with are still in place.
    // What follows puts shared state back, since a BagsTakeTime purchase, for one, leaves its 0.8
    // in Storage for the next test to find.
    ~MenuWorld() {
        launch.reset();
        Gameplay::Storage::SetStats(Gameplay::Storage::kFallbackTakeTime);
        Engine::Pelmora::Install(nullptr);
        System::RemoteConfigLoader::Reset();
    }
    Engine::World& world() { return *launch->world; }
    // Progress of the first store, the one these tests play in. Writing a grade here before making
    // a row sets up a store that already owns it.
    System::Progression::LevelProgress& level() { return m->progress().LevelsProgress[0]; }
    // Adds to the wallets rather than setting them. Both start empty, so one call leaves exactly
    // the given amounts, and later checks can subtract prices from them.
    void Fund(int64_t moneyAmount, int64_t goldAmount = 0) {
        money->AddMoney(moneyAmount, 0);
        gold->AddGoldbars(goldAmount, 0);
    }
    // Makes a row under the menus root from the shipped template. The type is assigned only after
    // the copy exists, so the cost and availability are worked out again at the end for the right
    // type. Fund the wallets and set flags before calling this, so that the returned row already
    // reflects them. The assistant number matters only for Assistants rows.
    UpgradeButton* Row(UpgradeType type, int assistant = 0) {
        auto prefab = Engine::SceneLoader::GetTemplate(world(), "UpgradeRow");
        EXPECT_TRUE(prefab);
        auto* go = world().Instantiate(*prefab.get(), &menus->transform());
        auto* row = go->GetComponent<UpgradeButton>();
        row->type = type;
        row->assistantGradeIndex = assistant;
        launch->Step(0.1f);
        row->SetCost();
        row->SetPriceAvailability();
        return row;
    }
    static bool Interactable(UpgradeButton& row) { return row.buttonComponent && row.buttonComponent->interactable; }
    void Seconds(float s) { launch->Step(s, 0.05f); }

    ProgressTest::Environment env;
    Engine::ScopedLogCapture log;
    // Kept here as well as installed, so a test can decide whether a video is ready and whether it
    // was watched to the end, then read how many were shown.
    std::shared_ptr<Engine::FakePelmoraBackend> sdk = std::make_shared<Engine::FakePelmoraBackend>();
    std::unique_ptr<ProgressTest::Launch> launch;
    System::Progression::PlayerProgressManager* m = nullptr;
    Engine::GameObject* player = nullptr;
    Engine::GameObject* menus = nullptr;
    Gameplay::PlayerCharacter* pc = nullptr;
    Gameplay::PlayerMoney* money = nullptr;
    Gameplay::PlayerGoldbars* gold = nullptr;
    Gameplay::PlayerInventory* inventory = nullptr;
    Gameplay::Player::PlayerMover* mover = nullptr;
    Engine::SphereCollider* playerCollider = nullptr;
    std::vector<std::string> effects;
    std::vector<UpgradeEffects::AssistantsChange> assistants;
};

} // namespace

// Each row bought with money at its first price: the wallet pays exactly the price
// shown, the grade is saved, and what the upgrade changes has changed at once.
TEST(UpgradeRows, EachTypeBoughtWithMoneyAppliesItsEffectAtOnce) {
    // The setup runs before the wallet is filled and before the row exists, so it can place what
    // the upgrade is meant to change. The check runs straight after the press, with no step in
    // between, which is what holds the effect to being immediate.
    struct Case {
        const char* name;
        UpgradeType type;
        int assistant;
        std::function<void(MenuWorld&)> setup;
        int64_t price;
        std::function<void(MenuWorld&)> check;
    };
    const auto none = [](MenuWorld&) {};
    const Case cases[] = {
        {"bag capacity grows the player's hands", UpgradeType::PlayerBagsCapacity, 0, none, 150,
         [](MenuWorld& w) { EXPECT_EQ(w.inventory->Capacity(), 3); }},
        {"take time shortens every storage's interval", UpgradeType::BagsTakeTime, 0, none, 80,
         [](MenuWorld&) { EXPECT_FLOAT_EQ(Gameplay::Storage::ItemTakeCooldown(), 0.8f); }},
        {"rollers speed the player up", UpgradeType::RollerSpeed, 0,
         [](MenuWorld&) { System::RemoteConfigLoader::RemoteConfigSettings.rollerMobility = true; }, 90,
         [](MenuWorld& w) { EXPECT_FLOAT_EQ(w.mover->speedMultiplier, 1.25f); }},
        {"shoppers already inside walk faster", UpgradeType::CustomersSpeed, 0,
         [](MenuWorld& w) {
             // The shopper is put together inside a batch so that its mover is wired and the
             // customer switched off before the batch closes. Its speed starts at rung 0's 1.5,
             // and the purchase has to raise it to rung 1's 2.0 on this living shopper.
             w.world().BeginBatch();
             auto* go = w.world().CreateGameObject("Shopper");
             go->AddComponent<Engine::NavAgent>()->speed = 1.5f;
             auto* mover = go->AddComponent<Gameplay::CharacterMover>();
             auto* c = go->AddComponent<Gameplay::Customer>();
             c->mover.reset(mover);
             c->setEnabled(false);  // standing still: no store to walk into here
             w.world().EndBatch();
         },
         100, [](MenuWorld& w) { EXPECT_FLOAT_EQ(w.world().FindObjectOfType<Engine::NavAgent>()->speed, 2.0f); }},
        {"the first VIP upgrade brings a VIP next", UpgradeType::VIPChance, 0,
         [](MenuWorld& w) { w.world().CreateGameObject("Spawner")->AddComponent<Gameplay::CustomersSpawner>()->keySpawn = true; },
         60,
         [](MenuWorld& w) {
             // The chance goes from 0 to 5. ForceVIPSpawn must be set too, because a chance that
             // low could leave the player waiting long for the VIP just paid for.
             auto* s = w.world().FindObjectOfType<Gameplay::CustomersSpawner>();
             EXPECT_FLOAT_EQ(s->VIPChance, 5);
             EXPECT_TRUE(s->ForceVIPSpawn);
         }},
        {"tips lying on the floor are worth the new VIP cash", UpgradeType::VIPCash, 0,
         [](MenuWorld& w) { w.world().CreateGameObject("Tip")->AddComponent<Gameplay::Tips>(); }, 200,
         [](MenuWorld& w) { EXPECT_EQ(w.world().FindObjectOfType<Gameplay::Tips>()->amount, 60); }},
        {"the cashier starts work", UpgradeType::Cashier, 0,
         [](MenuWorld& w) {
             w.world().BeginBatch();
             auto* desk = w.world().CreateGameObject("Desk")->AddComponent<Gameplay::Cashbox>();
             desk->cashier.reset(w.world().CreateGameObject("Cashier", &desk->transform()));
             w.world().EndBatch();
             // Gives the desk a moment to start before the purchase; the check reaches it through
             // Cashbox::Instance().
             w.Seconds(0.1f);
         },
         500, [](MenuWorld& w) { EXPECT_TRUE(Gameplay::Cashbox::Instance()->cashier->activeSelf()); }},
        {"an assistant is hired where the player stands", UpgradeType::Assistants, 2, none, 800,
         [](MenuWorld& w) {
             // A failed ASSERT leaves only this lambda, not the test. It still keeps the lines
             // below from reading element 0 of an empty vector.
             ASSERT_EQ(w.assistants.size(), 1u);
             EXPECT_EQ(w.assistants[0].type, UpgradeType::Assistants);
             EXPECT_EQ(w.assistants[0].grade, 2);
             EXPECT_FLOAT_EQ(w.assistants[0].playerPosition.z, 5);
             // Assistants are saved as a list of the numbers hired, not as a count. Assistant 2
             // can therefore be hired while 1 is not, and the list holds just 2, while the row
             // itself reports grade 1 for hired.
             EXPECT_EQ(w.level().AssistantsGrades, std::vector<int32_t>{2});
         }},
        {"assistants take their new speed", UpgradeType::AssistantsSpeed, 0, none, 250,
         [](MenuWorld& w) {
             ASSERT_EQ(w.assistants.size(), 1u);
             EXPECT_EQ(w.assistants[0].type, UpgradeType::AssistantsSpeed);
             EXPECT_EQ(w.assistants[0].grade, 1);
         }},
        {"assistants carry more", UpgradeType::AssistantsBagsCapacity, 0, none, 300,
         [](MenuWorld& w) {
             ASSERT_EQ(w.assistants.size(), 1u);
             EXPECT_EQ(w.assistants[0].type, UpgradeType::AssistantsBagsCapacity);
         }},
        {"racks go up a grade", UpgradeType::RacksGrade, 0, none, 400, [](MenuWorld& w) { EXPECT_EQ(w.level().RacksGrade, 1); }},
        {"shoppers want more bags from now on", UpgradeType::CustomersBags, 0, none, 150,
         [](MenuWorld& w) { EXPECT_EQ(w.level().CustomersBags, 1); }},
        {"shoppers pay more from now on", UpgradeType::CustomersCash, 0, none, 120, [](MenuWorld& w) { EXPECT_EQ(w.level().CustomersCash, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, because a purchase is saved in the store's progress and would
        // shift the grades and prices of the cases after it.
        MenuWorld w;
        c.setup(w);
        w.Fund(1000);
        auto* row = w.Row(c.type, c.assistant);
        EXPECT_EQ(row->price, c.price);
        EXPECT_EQ(row->priceText->text, std::to_string(c.price));
        ASSERT_TRUE(MenuWorld::Interactable(*row));
        // Goes through the button, as a tap would, which is why the row is first asserted to be
        // interactable. Tests that call Click() on the row skip the button and so test the row's
        // own refusal.
        row->buttonComponent->Press();
        EXPECT_EQ(w.money->Money(), 1000 - c.price);
        EXPECT_EQ(row->CurrentGrade(), 1);
        EXPECT_EQ(row->gradeText->text, "1");
        c.check(w);
        // Counting exactly one of each sound also catches a press handled twice, which would
        // otherwise show up only if the wallet could pay again.
        EXPECT_EQ(std::count(w.effects.begin(), w.effects.end(), "SFX_Click_2"), 1);
        EXPECT_EQ(std::count(w.effects.begin(), w.effects.end(), "ButtonUpgrade"), 1);
    }
}

TEST(UpgradeRows, TheLastAssistantInTheMapModeIsPaidInGoldBars) {
    // The two amounts lie on either side of the price of 30. With 40 bars the purchase goes
    // through and leaves 10; with 29 it is refused and the 29 stay.
    for (const int64_t bars : {40, 29}) {
        SCOPED_TRACE(bars);
        MenuWorld w;
        // Has to come after MenuWorld, whose constructor resets the remote config, and before the
        // row is made, since the flag decides its currency.
        System::RemoteConfigLoader::RemoteConfigSettings.Meta = true;
        w.Fund(5000, bars);
        // Assistant 3 is the last of the three in the catalogue. Its money price of 1600 gives way
        // to the gold price of 30, and 5000 in money is enough to show that the wallet is left
        // alone by choice.
        auto* row = w.Row(UpgradeType::Assistants, 3);
        EXPECT_TRUE(row->isBuyByHardCurrency);
        EXPECT_EQ(row->priceText->text, "30");
        EXPECT_EQ(row->moneyIcon->sprite, row->goldSprite) << "a gold price shows the gold icon";
        EXPECT_EQ(MenuWorld::Interactable(*row), bars >= 30);
        row->Click();  // as the button would, even when greyed
        EXPECT_EQ(w.gold->Goldbars(), bars >= 30 ? bars - 30 : bars);
        EXPECT_EQ(w.money->Money(), 5000) << "never money for a gold price";
        EXPECT_EQ(w.assistants.size(), bars >= 30 ? 1u : 0u);
        EXPECT_EQ(row->checkMark->activeSelf(), bars >= 30);
    }
}

TEST(UpgradeRows, AVideoRungIsGrantedOnlyWhenTheVideoIsWatched) {
    MenuWorld w;
    w.world().BeginBatch();
    auto* go = w.world().CreateGameObject("Shopper");
    go->AddComponent<Engine::NavAgent>()->speed = 1.5f;
    auto* mover = go->AddComponent<Gameplay::CharacterMover>();
    auto* shopper = go->AddComponent<Gameplay::Customer>();
    shopper->mover.reset(mover);
    shopper->setEnabled(false);
    w.world().EndBatch();
    auto* agent = go->GetComponent<Engine::NavAgent>();
    // Set before the row is made, so that it comes up as a video offer rather than with the price
    // of 100.
    w.sdk->rewardedAvailable = true;
    auto* row = w.Row(UpgradeType::CustomersSpeed);
    ASSERT_TRUE(row->isRV);
    EXPECT_TRUE(row->rvIcon->activeSelf());
    EXPECT_FALSE(row->priceText->gameObject().activeSelf()) << "a free video offer shows no price";
    EXPECT_TRUE(MenuWorld::Interactable(*row)) << "an empty wallet can still watch";

    // The outcome is fixed before the click, and the result is checked right after it without a
    // step. A video closed early still counts as shown, but neither the saved grade nor the
    // shopper's speed may move.
    w.sdk->rewardedResult = false;  // closed early
    row->Click();
    EXPECT_EQ(w.sdk->rewardedShown, 1);
    EXPECT_EQ(w.level().CustomersSpeed, 0);
    EXPECT_FLOAT_EQ(agent->speed, 1.5f);
    EXPECT_TRUE(row->isRV) << "the offer stands after a video closed early";

    w.sdk->rewardedResult = true;
    row->Click();
    EXPECT_EQ(w.sdk->rewardedShown, 2);
    EXPECT_EQ(w.level().CustomersSpeed, 1);
    EXPECT_FLOAT_EQ(agent->speed, 2.0f);
    EXPECT_EQ(w.money->Money(), 0);
    EXPECT_FALSE(row->isRV) << "the next rung is not a video rung";
    // Grade 1 is now owned, so the row offers rung 2, which has no video flag and goes back to a
    // money price even though a video is still ready.
    EXPECT_EQ(row->priceText->text, "200");
}

// The gain is the size of the change divided by the current value, so a starting value of 0 has no
// percentage to show.
TEST(UpgradeRows, GainPercentageIsShownFromANonZeroValueAndHiddenFromZero) {
    struct Case {
        UpgradeType type;
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {UpgradeType::PlayerBagsCapacity, true, "+50%"},  // 2 -> 3
        {UpgradeType::BagsTakeTime, true, "+20%"},        // 1 -> 0.8: the size of the change
        {UpgradeType::VIPChance, false, nullptr},         // 0 -> 5 would read as infinite
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(System::Progression::UpgradeTypeName(c.type));
        MenuWorld w;
        auto* row = w.Row(c.type);
        auto& gain = *row->nextLevelPercentageTxt;
        EXPECT_EQ(gain.gameObject().activeSelf(), c.shown);
        if (c.shown) EXPECT_EQ(gain.text, c.text);
    }
    // The VIP row again, now moved off zero. Buying the first grade for 60 leaves 40, which does
    // not cover the next price of 90, yet the gain is still shown: from 5 to 10 is 100%.
    MenuWorld w;
    w.Fund(100);
    auto* vip = w.Row(UpgradeType::VIPChance);
    vip->Click();
    EXPECT_TRUE(vip->nextLevelPercentageTxt->gameObject().activeSelf()) << "from 5 the next grade's gain shows";
    EXPECT_EQ(vip->nextLevelPercentageTxt->text, "+100%");
}

TEST(UpgradeRows, AnAssistantRowBeyondTheCataloguesPricesIsHidden) {
    MenuWorld w;
    // Far more than any price in the catalogue, so a refusal cannot be put down to an empty
    // wallet.
    w.Fund(100000);
    auto* row = w.Row(UpgradeType::Assistants, 4);  // three prices in the catalogue
    EXPECT_FALSE(row->gameObject().activeSelf());
    EXPECT_FALSE(row->checkMark->activeSelf()) << "not a hired assistant";
    EXPECT_FALSE(row->CanBuy());
    row->Click();
    EXPECT_TRUE(w.level().AssistantsGrades.empty());
    EXPECT_EQ(w.money->Money(), 100000);
    // The last number that does have a price, to show that the limit falls between 3 and 4 and not
    // earlier.
    auto* third = w.Row(UpgradeType::Assistants, 3);
    EXPECT_TRUE(third->gameObject().activeSelf());
    EXPECT_EQ(third->price, 1600);
}

TEST(UpgradeRows, RowsOfSwitchedOffFeaturesAreNotOffered) {
    struct Case {
        UpgradeType type;
        // A pointer to the config flag that governs this type, so one loop can switch a different
        // feature for each case.
        bool Quillo::Configs::RemoteSettingsConfig::*feature;
    };
    const Case cases[] = {{UpgradeType::TeleportCooldown, &Quillo::Configs::RemoteSettingsConfig::teleport},
                          {UpgradeType::RollerSpeed, &Quillo::Configs::RemoteSettingsConfig::rollerMobility}};
    for (const auto& c : cases) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(System::Progression::UpgradeTypeName(c.type) + (on ? " on" : " off"));
            MenuWorld w;
            System::RemoteConfigLoader::RemoteConfigSettings.*c.feature = on;
            w.Fund(1000);
            auto* prefab = Engine::SceneLoader::GetTemplate(w.world(), "UpgradeRow").get();
            // The type is a scene setting, there before the row wakes: the copy is made
            // under a parent that is not active yet.
            auto* holder = w.world().CreateGameObject("Section", &w.menus->transform());
            holder->SetActive(false);
            auto* copy = w.world().Instantiate(*prefab, &holder->transform());
            copy->GetComponent<UpgradeButton>()->type = c.type;
            holder->SetActive(true);
            auto* row = copy->GetComponent<UpgradeButton>();
            w.Seconds(0.1f);
            // A price refresh after the row has woken must not bring a switched-off row back.
            row->SetCost();
            EXPECT_EQ(row->gameObject().activeSelf(), on);
            EXPECT_EQ(row->CanBuy(), on);
        }
    }
}

TEST(UpgradeRows, AMaxedRowShowsOnlyItsCheckMarkEvenWithAVideoReady) {
    MenuWorld w;
    // A ready video is the harder case: a row with no rung left must not turn into a video offer.
    w.sdk->rewardedAvailable = true;
    w.level().CustomersSpeed = 2;  // the top of three rungs
    auto* row = w.Row(UpgradeType::CustomersSpeed);
    EXPECT_TRUE(row->upgradeIsMaxed);
    EXPECT_TRUE(row->checkMark->activeSelf());
    EXPECT_FALSE(row->buttonComponent->gameObject().activeSelf());
    EXPECT_FALSE(row->nextLevelPercentageTxt->gameObject().activeSelf());
    EXPECT_FALSE(row->CanBuy());
}

// Unlike the rows of switched-off features, which disappear, these stay in place and go on showing
// the price of 100. With the feature off, even a direct Click() with enough money must leave the
// grade at 0.
TEST(UpgradeRows, OfflineEarningsRowsStayGreyedWhileOfflineEarningsAreOff) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        MenuWorld w;
        System::RemoteConfigLoader::RemoteConfigSettings.offlineEarnings = on;
        w.Fund(1000);
        auto* row = w.Row(UpgradeType::OfflineEarningsIncome);
        EXPECT_EQ(row->priceText->text, "100");
        EXPECT_EQ(MenuWorld::Interactable(*row), on);
        row->Click();
        EXPECT_EQ(w.level().OfflineEarningsIncomes, on ? 1 : 0);
    }
}

// The customers menu from its shipped template: a purchase in one tab greys what
// the wallet no longer covers and puts out the other tab's sign.
TEST(UpgradeMenus, ABuyRefreshesEveryRowAndTheTabSigns) {
    // 150 covers speed at 100, cash at 120 or VIP chance at 60, but not two of them together.
    // After speed is bought the remaining 50 covers none, which is what greys the cash row and
    // clears the VIP tab's sign.
    MenuWorld w;
    w.Fund(150);
    auto shop = w.world().CreateGameObject("Customers Station");
    auto* station = shop->AddComponent<Gameplay::UpgradesShop>();
    station->customersShop = EShopType::CUSTOMERUPGRADE;
    station->customersUpgradesMenuPrefab = Engine::SceneLoader::GetTemplate(w.world(), "UpgradesMenuCustomers");
    StationZone(*station).OnTriggerEnter(*w.playerCollider);
    auto* menu = UI::CustomersUpgradesMenu::Instance();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->transform().parent(), &w.menus->transform()) << "made under the menus root";
    // The menu exists as soon as the player steps in, but it needs this time to pop in.
    w.Seconds(0.3f);
    EXPECT_FALSE(w.mover->CanMove());
    ASSERT_EQ(menu->buttons.size(), 2u);
    // Looks through both tabs and gives null for a missing row, so the assertion below has to pass
    // before the pointers are used.
    auto find = [&](UpgradeType t) -> UpgradeButton* {
        for (auto& tab : menu->buttons)
            for (auto& b : tab)
                if (b && b->Type() == t) return b.get();
        return nullptr;
    };
    auto* speed = find(UpgradeType::CustomersSpeed);
    auto* cash = find(UpgradeType::CustomersCash);
    ASSERT_TRUE(speed && cash && find(UpgradeType::VIPChance));
    EXPECT_TRUE(MenuWorld::Interactable(*cash));
    EXPECT_TRUE(menu->notificationSigns[1]->activeSelf()) << "VIP chance (60) is affordable";
    EXPECT_FALSE(menu->notificationSigns[0]->activeSelf()) << "the open tab shows no sign";

    speed->buttonComponent->Press();  // 100 of 150
    EXPECT_EQ(w.money->Money(), 50);
    EXPECT_EQ(speed->gradeText->text, "1");
    EXPECT_EQ(speed->priceText->text, "200");
    EXPECT_FALSE(MenuWorld::Interactable(*speed));
    EXPECT_FALSE(MenuWorld::Interactable(*cash)) << "120 is out of reach now";
    EXPECT_EQ(cash->priceText->color, cash->unavailablePriceColor);
    EXPECT_FALSE(menu->notificationSigns[1]->activeSelf()) << "nothing in the VIP tab is affordable now";
}

TEST(UpgradeMenus, AStationOpensItsMenuAndClosingGivesThePlayerBack) {
    MenuWorld w;
    auto* events = w.world().CreateGameObject("EventSystem")->AddComponent<Engine::EventSystem>();
    auto* go = w.world().CreateGameObject("Staff Station");
    auto* station = go->AddComponent<Gameplay::UpgradesShop>();
    station->upgradesMenuPrefab = Engine::SceneLoader::GetTemplate(w.world(), "UpgradesMenu");
    // The second visit shows that closing left nothing behind which would stop the menu from
    // opening again or change how it opens.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        StationZone(*station).OnTriggerEnter(*w.playerCollider);
        StationZone(*station).OnTriggerEnter(*w.playerCollider);  // a second collider of the player: still one menu
        w.Seconds(0.3f);
        auto* menu = UI::UpgradesMenu::Instance();
        ASSERT_TRUE(menu);
        EXPECT_EQ(w.world().FindObjectsOfType<UI::UpgradesMenu>().size(), 1u);
        EXPECT_EQ(menu->categoryIndexSelected, 0);
        EXPECT_FALSE(w.mover->CanMove());
        EXPECT_TRUE(menu->canvasGroup->interactable) << "usable once it has popped in";
        EXPECT_EQ(menu->GetClosestShopToPlayer(), station);
        EXPECT_GT(events->pixelDragThreshold, Engine::EventSystem::kDefaultDragThreshold) << "a scroll must not press a row";
        for (auto& tab : menu->buttons)
            for (auto& b : tab) {
                ASSERT_TRUE(b);
                EXPECT_TRUE(b->priceText && b->gradeText && b->checkMark && b->buttonComponent) << b->gameObject().name();
            }
        // Leaves the menu on another tab before closing, so the check for category 0 on the second
        // visit proves that the choice is not carried over.
        menu->SetActiveCategory(1);
        menu->closeButton->Press();
        w.Seconds(0.3f);
        EXPECT_FALSE(UI::UpgradesMenu::Instance()) << "a closed menu is gone";
        EXPECT_TRUE(w.mover->CanMove());
        EXPECT_EQ(events->pixelDragThreshold, Engine::EventSystem::kDefaultDragThreshold);
        // Walking off: the next visit is a new step in.
        StationZone(*station).OnTriggerExit(*w.playerCollider);
        // One exit for each of the two entries above, so that they balance before the next visit.
        StationZone(*station).OnTriggerExit(*w.playerCollider);
    }
}

// In the map mode the staff tab gains a fourth, VIP assistant; without gold bars
// it is taken out again and the frame keeps its size.
TEST(UpgradeMenus, TheMapModeAddsTheVipAssistantRow) {
    struct Case {
        bool meta, noGoldBars;
        bool rowShown;
    };
    for (const Case c : {Case{true, false, true}, Case{false, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(std::string(c.meta ? "Meta" : "") + (c.noGoldBars ? "MetaNoGoldBars" : ""));
        MenuWorld w;
        auto table = Catalogue();
        // A fourth price is needed, because an assistant row beyond the catalogue's prices is
        // hidden whatever the mode.
        table.assistantsPrice.push_back(5000);
        w.m->SetLevelUpgrades(std::make_shared<Settings::LevelUpgrades>(table));
        System::RemoteConfigLoader::RemoteConfigSettings.Meta = c.meta;
        System::RemoteConfigLoader::RemoteConfigSettings.MetaNoGoldBars = c.noGoldBars;
        auto* go = w.world().CreateGameObject("Staff Station");
        auto* station = go->AddComponent<Gameplay::UpgradesShop>();
        station->upgradesMenuPrefab = Engine::SceneLoader::GetTemplate(w.world(), "UpgradesMenu");
        // Read from the template before the menu is opened, as the opened copy's frame may already
        // have grown.
        const float frameHeight = station->upgradesMenuPrefab.get()->transform().Find("Panel")->gameObject().GetComponent<Engine::RectTransform>()->sizeDelta.y;
        station->OpenMenu();
        w.Seconds(0.3f);
        auto* menu = UI::UpgradesMenu::Instance();
        ASSERT_TRUE(menu);
        UpgradeButton* vip = nullptr;
        // Inactive children are included, since the row may be switched off itself or sit in a
        // closed tab.
        for (auto* b : menu->gameObject().GetComponentsInChildren<UpgradeButton>(true))
            if (b->Type() == UpgradeType::Assistants && b->assistantGradeIndex == UI::UpgradesMenu::kVipAssistantGrade) vip = b;
        // Being present and being shown are separate. MetaNoGoldBars alone leaves the row in the
        // menu but switched off, while with neither flag there is no such row at all.
        ASSERT_EQ(vip != nullptr, c.meta || c.noGoldBars);
        if (vip) {
            EXPECT_EQ(vip->gameObject().activeSelf(), c.rowShown) << "(its tab is not the open one)";
            EXPECT_EQ(vip->transform().Find("Info/Upgrade Name")->gameObject().GetComponent<Engine::Text>()->text, "VIP ASSISTANT");
        }
        EXPECT_FLOAT_EQ(menu->menuRectTransform->sizeDelta.y, frameHeight + (c.rowShown ? UI::UpgradesMenu::kVipRowHeight : 0));
    }
}
