#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/AutoplayBot.h"
#include "app/BotFinishRule.h"
#include "app/RunStats.h"
#include "app/StoreInvariants.h"
#include "app/VisitorStats.h"
#include "characters/CustomersSpawner.h"
#include "characters/Robber.h"
#include "characters/Customer.h"
#include "characters/Cashbox.h"
#include "frame/GameBoot.h"
#include "frame/GameSettings.h"
#include "frame/Level.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataFolder.h"
#include "progression/ProgressSerializer.h"
#include "platform/sdk/FakePelmoraBackend.h"
#include "platform/sdk/Pelmora.h"
#include "services/RemoteConfigLoader.h"
#include "frame/GameState.h"
#include "map/LevelsSwitchTrigger.h"
#include "map/OverworldBuildingsManager.h"
#include "map/SceneSwitcher.h"
#include "money/MoneyHeap.h"
#include "money/PlayerMoney.h"
#include "platform/PlatformServices.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/core/Content.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "store/BuildableObject.h"
#include "store/Rack.h"
#include "store/Shop.h"
#include "store/StockObject.h"
#include "store/UpgradesShop.h"
#include "ui/UpgradesMenu.h"

namespace {

using namespace Brindlex::Gameplay;

// The first store as it ships, booted like the game (fake publisher SDK, a fresh
// data folder), played by the bot at a fixed 1/60 s step through the real input.
class BotStore : public ::testing::Test {
protected:
    struct Pieces {
        GameState* state = nullptr;
        Shop* shop = nullptr;
        PlayerCharacter* player = nullptr;
    };
    void SetUp() override {
        oldRoot_ = Engine::Resources::Root();
        Engine::Resources::SetRoot(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content");
        Engine::Resources::ClearOverrides();
        Brindlex::Settings::GameSettings::ResetInstance();
        Brindlex::System::RemoteConfigLoader::Reset();
        Engine::PreferenceStore::Set(std::make_shared<Engine::MemoryPreferenceStore>());
        dataDir_ = std::filesystem::temp_directory_path() / ("boutique-bot-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        Engine::DataFolder::Set(dataDir_);
        Engine::Random::initState(20261222);
        Engine::Pelmora::Install(sdk_);
        world = std::make_unique<Engine::World>();
        Engine::PlatformServices::Install(*world);
        world->service<Engine::RenderSystem>()->drawScene = false;
    }
    void TearDown() override {
        bot.reset();
        world.reset();
        Engine::Pelmora::Install(nullptr);
        Brindlex::Settings::GameSettings::ResetInstance();
        Engine::PreferenceStore::Set(nullptr);
        Engine::Resources::SetRoot(oldRoot_);
        std::filesystem::remove_all(dataDir_);
    }
    void Play(double seconds, bool check) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            bot->Tick();
            world->Step(1.0f / 60.0f);
            stats.Observe(*world);
            if (check) invariants.Check(*world, stats);
        }
    }
    // `observeFromTheStart`: the tally looks from the very first frame, as the
    // headless run does, before the store and its player exist.
    void Open(bool observeFromTheStart = false) {
        ASSERT_TRUE(Brindlex::Utilities::GameBoot::Boot(*world));
        sdk_->FinishInit();
        for (int i = 0; i < 600 && !(Level::Exists() && Shop::Instance() && Cashbox::Instance() && PlayerCharacter::Instance()); ++i) {
            world->Step(1.0f / 60.0f);
            if (observeFromTheStart) stats.Observe(*world);
        }
        store = {GameState::Instance(), Shop::Instance(), PlayerCharacter::Instance()};
        ASSERT_TRUE(store.state && store.shop && store.player);
        bot.emplace(*world);
    }

    std::unique_ptr<Engine::World> world;
    Pieces store;
    std::shared_ptr<Engine::FakePelmoraBackend> sdk_ = std::make_shared<Engine::FakePelmoraBackend>();
    std::filesystem::path dataDir_;
    std::optional<App::AutoplayBot> bot;
    App::RunStats stats;
    App::StoreInvariants invariants;
    std::filesystem::path oldRoot_;
};

TEST_F(BotStore, TapStartsTheRoundOnlyAfterTheInputDelay) {
    Open();
    Play(0.4, false);
    EXPECT_EQ(store.state->State(), RoundState::OnHold);
    EXPECT_EQ(bot->taps(), 0);
    Play(0.5, false);
    EXPECT_EQ(store.state->State(), RoundState::InProgress);
    EXPECT_EQ(bot->taps(), 1);
    EXPECT_TRUE(store.shop->RoundInProgress());
}

TEST_F(BotStore, WalksTheLoopAroundTheRacksAndEarnsFromServedShoppers) {
    Open();
    const Engine::Vector3 start = store.player->transform().position();
    Play(180, true);
    // It walked (planned paths), stocked racks from the storage, served and collected.
    EXPECT_GT(bot->walksPlanned(), 10);
    EXPECT_GT(glm::length(store.player->transform().position() - start), 0.5f);
    EXPECT_GT(stats.shoppersServed(), 5);
    EXPECT_GT(stats.moneyEarned(), 0);
    EXPECT_EQ(stats.moneyBalance(), store.player->Money()->Money());
    EXPECT_GT(stats.moneyFound(), 0) << "the bot passed the heap by the entrance";
    EXPECT_EQ(stats.moneyPaid() + stats.moneyFound(), stats.deskMoney() + stats.moneyEarned());
    int stocked = 0;
    for (auto* r : world->FindObjectsOfType<Rack>()) stocked += r->ItemsLeft();
    EXPECT_GT(stocked, 0);
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
}

TEST_F(BotStore, WithoutTheBotNobodyIsServed) {
    // The same store left alone: the round never starts, so the counters must stay at zero.
    Open();
    for (int i = 0; i < 60 * 60; ++i) {
        world->Step(1.0f / 60.0f);
        stats.Observe(*world);
    }
    EXPECT_EQ(store.state->State(), RoundState::OnHold);
    EXPECT_EQ(stats.shoppersServed(), 0);
    EXPECT_EQ(stats.moneyEarned(), 0);
}

TEST_F(BotStore, InvariantsCatchBrokenBooks) {
    Open();
    Play(2, false);
    invariants.Check(*world, stats);
    ASSERT_TRUE(invariants.ok()) << invariants.Summary();
    // A count that no longer matches the shoppers inside, and money that appears in the wallet from nowhere.
    store.shop->IncrementCustomersInShopCount();
    store.player->Money()->AddMoney(50, 0);
    stats.Observe(*world);
    invariants.Check(*world, stats);
    const std::string s = invariants.Summary();
    EXPECT_NE(s.find("inside count"), std::string::npos) << s;
    EXPECT_NE(s.find("money"), std::string::npos) << s;
}

// Two game hours of the bot-played store; ten minutes under the sanitizers.
TEST_F(BotStore, SoakKeepsTheStoreSound) {
    const bool sanitized = std::getenv("BOUTIQUE_SANITIZED") != nullptr;
    const double seconds = sanitized ? 600 : 7200;
    Open();
    auto t0 = std::chrono::steady_clock::now();
    Play(seconds, true);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("soak: %.0f game s in %.1f s wall, %lld shoppers served of %lld seen, %lld earned, longest visit %.0f s, %lld checks\n", seconds,
                wall, static_cast<long long>(stats.shoppersServed()), static_cast<long long>(stats.shoppersSeen()),
                static_cast<long long>(stats.moneyEarned()), stats.longestVisit(), static_cast<long long>(invariants.checks()));
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
    EXPECT_GT(stats.shoppersServed(), static_cast<int64_t>(seconds / 60));  // more than one a minute
    EXPECT_LT(stats.longestVisit(), invariants.maxVisitSeconds);
}

// Twenty game minutes with the special visitors on and robbers coming often:
// every robber leaves soon after he came, every shopper's visit ends, the books
// balance, and the bot chases the robbers as a player would.
TEST_F(BotStore, SoakWithVisitorsEveryoneLeavesAndTheBooksBalance) {
    Open();
    auto& remote = Brindlex::System::RemoteConfigLoader::RemoteConfigSettings;
    remote.robber = true;
    remote.karen = true;
    world->Step(1.0f / 60.0f);  // the spawner has started
    auto* spawner = world->FindObjectOfType<CustomersSpawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_TRUE(spawner->robbersEnabled) << "the store's visitor settings let robbers in";
    ASSERT_TRUE(spawner->karenEnabled) << "the store's visitor settings let the complaining shopper in";
    spawner->delayBetweenRobbers = {25, 45};
    // Tips credit the wallet as they are picked up (no coins in flight), so the
    // books can be checked to the unit every frame.
    Brindlex::Settings::GameSettings::Instance()->moneyFly = false;
    // The complaining shopper waits for a hired cashier, which this run's bot does
    // not reach: her scene is played out on its own elsewhere.
    App::VisitorStats visitors;
    struct Seen {
        Engine::Ref<Robber> robber;
        double since;
    };
    std::vector<Seen> robbers;
    double longestRobber = 0;
    int robbersSeen = 0;
    int aliveUncaught = 0;
    const int frames = 1200 * 60;
    for (int i = 0; i < frames; ++i) {
        bot->Tick();
        world->Step(1.0f / 60.0f);
        stats.Observe(*world);
        visitors.Observe(*world);
        invariants.Check(*world, stats);
        const double now = world->time().time;
        for (auto* r : world->FindObjectsOfType<Robber>())
            if (std::none_of(robbers.begin(), robbers.end(), [r](const Seen& x) { return x.robber.raw() == r; })) {
                robbers.push_back({Engine::Ref<Robber>(r), now});
                ++robbersSeen;
            }
        for (auto& x : robbers)
            if (x.robber) longestRobber = std::max(longestRobber, now - x.since);
        if (i == frames - 1)
            for (auto& x : robbers) aliveUncaught += x.robber && !x.robber->WasCaught();
        std::erase_if(robbers, [](const Seen& x) { return !x.robber; });
    }
    std::printf("visitors soak: %lld served, %d robbers (%lld caught, %lld escaped), %lld calmed, %lld VIPs, %lld tips, longest robber %.0f s\n",
                static_cast<long long>(stats.shoppersServed()), robbersSeen, static_cast<long long>(visitors.robbersCaught()),
                static_cast<long long>(visitors.robbersEscaped()), static_cast<long long>(visitors.karensCalmed()),
                static_cast<long long>(visitors.vipsServed()), static_cast<long long>(visitors.tipsCollected()), longestRobber);
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
    EXPECT_LT(stats.longestVisit(), invariants.maxVisitSeconds);
    EXPECT_GE(robbersSeen, 10);
    EXPECT_LT(longestRobber, 120.0);
    EXPECT_EQ(visitors.robbersCaught() + visitors.robbersEscaped() + aliveUncaught, robbersSeen);
    EXPECT_GT(visitors.robbersCaught(), 0);
    EXPECT_GT(stats.shoppersServed(), 20);
}

} // namespace

TEST_F(BotStore, MoneyEarnedLeavesOutTheSavedBalance) {
    // A returning player: 5000 saved from earlier runs.
    Brindlex::System::Progression::PlayerProgress saved = Brindlex::System::Progression::PlayerProgress::CreateNew();
    saved.Money = 5000;
    ASSERT_TRUE(Engine::AtomicFile::Write(dataDir_ / "progress.json", Brindlex::System::Progression::ProgressSerializer::ToText(saved)));
    Engine::PreferenceStore::Get().SetInt("Progress_ResetProgress", 1);
    Open(/*observeFromTheStart*/ true);
    Play(120, false);
    ASSERT_GT(stats.moneyEarned(), 0);
    EXPECT_LT(stats.moneyEarned(), 5000);
    // Everything earned came onto the desk, off the floor or from tips picked up in this run.
    const int64_t tipsTaken = stats.tipsDropped() - stats.tipsLying() - stats.tipsExpired() - stats.moneyFlying();
    EXPECT_EQ(stats.moneyPaid() + stats.moneyFound() + tipsTaken, stats.deskMoney() - stats.deskMoneyAtStart() + stats.moneyEarned());
}

namespace BotSpendingTest {

using App::AutoplayBot;
using Offer = AutoplayBot::Offer;

Offer Priced(Offer::Kind kind, int64_t price, bool useful = true) {
    Offer o;
    o.kind = kind;
    o.price = price;
    o.useful = useful;
    return o;
}

} // namespace BotSpendingTest

// Like a player reading the labels: the cheapest useful thing the wallet covers, nothing else.
TEST(BotPolicy, TakesTheCheapestUsefulOfferTheWalletCovers) {
    using BotSpendingTest::Priced;
    using K = App::AutoplayBot::Offer::Kind;
    struct Case {
        const char* what;
        std::vector<App::AutoplayBot::Offer> offers;
        int64_t wallet;
        int pick;
    };
    const Case cases[] = {
        {"nothing for sale", {}, 1000, -1},
        {"everything too dear", {Priced(K::Build, 300), Priced(K::Upgrade, 250)}, 200, -1},
        {"the cheaper of two affordable", {Priced(K::Build, 300), Priced(K::Upgrade, 120)}, 500, 1},
        {"a cheaper one out of reach does not block", {Priced(K::Upgrade, 900), Priced(K::Build, 80), Priced(K::Build, 60)}, 100, 2},
        {"exactly the balance is affordable", {Priced(K::Build, 150)}, 150, 0},
        {"a useless upgrade is passed over, however cheap", {Priced(K::Upgrade, 10, false), Priced(K::Build, 90)}, 100, 1},
        {"equal prices: the first listed", {Priced(K::Upgrade, 70), Priced(K::Build, 70)}, 100, 0},
        {"a free or broken price is not an offer", {Priced(K::Build, 0), Priced(K::Upgrade, -5), Priced(K::Upgrade, 40)}, 100, 2},
        {"an empty wallet buys nothing", {Priced(K::Build, 1)}, 0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(App::AutoplayBot::Choose(c.offers, c.wallet), c.pick) << c.what;
}

namespace BotSpendingTest {

// The shipped first store with a few things for sale added: its last rack as a
// buildable, a player-and-staff station and a money generator.
void OverrideLevelWithThingsForSale(int64_t rackCost) {
    const auto file = std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content" / "scenes" / "Level 1.json";
    std::ifstream in(file);
    nlohmann::json scene = nlohmann::json::parse(in);
    auto& level = scene["objects"][0];
    ASSERT_EQ(level["name"], "Level");
    level["children"].push_back({{"name", "Build Rack 6"},
                                 {"layer", 9},  // where the player's reach looks
                                 {"position", {3.3, 0, -3.4}},
                                 {"components",
                                  {{{"type", "BuildableObject"}, {"cost", rackCost}, {"buildObject", "/Level/Racks/Rack 6"}},
                                   {{"type", "BoxCollider"}, {"size", {1.4, 0.2, 0.8}}, {"isTrigger", true}}}}});
    level["children"].push_back({{"name", "Staff Station"}, {"template", "UpgradeStation"}, {"position", {-4.3, 0, 1.4}}});
    level["children"].push_back({{"name", "Generator"}, {"template", "StockObject"}, {"position", {1.45, 0, 6.0}}});
    Engine::Resources::SetOverride("scenes/Level 1.json", scene.dump());
}

} // namespace BotSpendingTest

// The bot reads what is for sale, pays a buildable off by standing in its zone,
// buys an upgrade by tapping the station's menu, empties the generator by walking
// in, keeps the store served, and the money books balance every frame.
TEST_F(BotStore, SpendsOnWhatIsForSaleThroughTheJoystickAndTheMenus) {
    BotSpendingTest::OverrideLevelWithThingsForSale(40);
    Open();
    Play(0.1, false);  // the store sets its buildables up as it starts
    auto* build = world->Find("Level/Build Rack 6") ? world->Find("Level/Build Rack 6")->GetComponent<BuildableObject>() : nullptr;
    auto* generator = world->FindObjectOfType<StockObject>();
    ASSERT_TRUE(build && generator && world->FindObjectOfType<UpgradesShop>());
    ASSERT_FALSE(build->BuildObject()->activeSelf()) << "the rack waits to be bought";
    const int64_t rackPrice = build->DefaultCost();
    ASSERT_GT(rackPrice, 0);
    {
        const auto offers = App::AutoplayBot::OffersFor(*world);
        EXPECT_TRUE(std::any_of(offers.begin(), offers.end(), [&](auto& o) { return o.label == "Build Rack 6" && o.price == rackPrice; }));
        EXPECT_TRUE(std::any_of(offers.begin(), offers.end(), [](auto& o) { return o.kind == App::AutoplayBot::Offer::Kind::Upgrade && o.useful; }));
    }
    Play(480, true);
    std::printf("spend: %d builds, %d upgrades (%d hires), %lld spent, %lld earned, %lld from the generator, %d menu taps\n",
                stats.buildsCompleted(), stats.upgradesBought(), stats.assistantsHired(), static_cast<long long>(stats.moneySpent()),
                static_cast<long long>(stats.moneyEarned()), static_cast<long long>(stats.moneyProduced()), bot->menuTaps());
    EXPECT_TRUE(build->completed());
    EXPECT_TRUE(build->BuildObject()->activeInHierarchy()) << "the paid rack stands in the store";
    EXPECT_GE(stats.buildsCompleted(), 1);  // the store may sell more than what was added here
    EXPECT_GE(stats.upgradesBought(), 1) << "nothing bought at the station";
    EXPECT_GE(bot->menuTaps(), 2) << "a row and the close button";
    EXPECT_GT(stats.moneySpent(), rackPrice) << "the rack and at least one upgrade were paid for";
    EXPECT_GT(stats.moneyProduced(), generator->money) << "the generator's money was collected";
    EXPECT_GT(stats.shoppersServed(), 8) << "the store starved while the bot shopped";
    EXPECT_FALSE(Brindlex::UI::UpgradesMenu::Instance() && Brindlex::UI::UpgradesMenu::Instance()->IsShown()) << "a menu was left open";
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
}

// The books with a generator: money leaving the wallet is spent, not lost; money a
// generator holds but never made breaks them.
TEST_F(BotStore, BooksCountSpendingAndCatchGeneratorMoneyFromNowhere) {
    BotSpendingTest::OverrideLevelWithThingsForSale(100000);
    Open();
    Play(90, true);
    // The bot spends what it can: play on until a few coins are left to spend here.
    for (int i = 0; i < 120 && store.player->Money()->Money() <= 5; ++i) Play(1, true);
    ASSERT_TRUE(invariants.ok()) << invariants.Summary();
    auto* generator = world->FindObjectOfType<StockObject>();
    ASSERT_TRUE(generator);
    EXPECT_GT(stats.moneyProduced(), 0);
    ASSERT_GT(store.player->Money()->Money(), 5);
    const int64_t spentBefore = stats.moneySpent();
    store.player->Money()->SpendMoney(5);
    stats.Observe(*world);
    invariants.Check(*world, stats);
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
    EXPECT_EQ(stats.moneySpent() - spentBefore, 5);
    generator->money += 30;
    stats.Observe(*world);
    invariants.Check(*world, stats);
    const std::string s = invariants.Summary();
    EXPECT_NE(s.find("money: came in"), std::string::npos) << s;
}

// A game hour of the store with things for sale, the books checked every frame
// while the bot buys; five minutes under the sanitizers.
TEST_F(BotStore, SoakWhileSpendingKeepsTheBooks) {
    const bool sanitized = std::getenv("BOUTIQUE_SANITIZED") != nullptr;
    const double seconds = sanitized ? 300 : 3600;
    BotSpendingTest::OverrideLevelWithThingsForSale(40);
    Open();
    auto t0 = std::chrono::steady_clock::now();
    Play(seconds, true);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("soak while spending: %.0f game s in %.1f s wall, %d builds, %d upgrades, %lld spent of %lld earned, %lld checks\n", seconds, wall,
                stats.buildsCompleted(), stats.upgradesBought(), static_cast<long long>(stats.moneySpent()),
                static_cast<long long>(stats.moneyEarned()), static_cast<long long>(invariants.checks()));
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
    EXPECT_GE(stats.buildsCompleted(), 1);
    EXPECT_GE(stats.upgradesBought(), 1);
    EXPECT_GT(stats.shoppersServed(), static_cast<int64_t>(seconds / 60));
}

// With a cashier hired the desk serves itself and the player collects in the
// cashier's reach: the bot must empty the desk's pile there, again and again.
TEST_F(BotStore, CollectsTheDesksMoneyOnceACashierServes) {
    Open();
    Play(20, true);
    auto* desk = Cashbox::Instance();
    ASSERT_TRUE(desk);
    desk->ActivateCashier();
    ASSERT_TRUE(desk->HasCashier());
    int collections = 0;
    int prev = desk->MoneyCount();
    const int64_t earnedAtHire = stats.moneyEarned();
    for (int i = 0; i < 240 * 60; ++i) {
        bot->Tick();
        world->Step(1.0f / 60.0f);
        stats.Observe(*world);
        invariants.Check(*world, stats);
        const int now = desk->MoneyCount();
        if (now < prev) ++collections;
        prev = now;
    }
    EXPECT_GE(collections, 3) << "the desk's pile was not emptied by the player";
    EXPECT_GT(stats.moneyEarned(), earnedAtHire) << "the desk's money never reached the wallet";
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
}

namespace BotPlaysOnTest {

// The first store with money heaps dropped round its exit to the map, so that
// walks to them pass by the exit's mat.
void OverrideLevelWithHeapsByTheExit() {
    const auto file = std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content" / "scenes" / "Level 1.json";
    std::ifstream in(file);
    nlohmann::json scene = nlohmann::json::parse(in);
    auto& level = scene["objects"][0];
    ASSERT_EQ(level["name"], "Level");
    const double spots[][2] = {{2.9, -6.6}, {1.2, -6.6}, {-0.6, -4.6}};
    int n = 0;
    for (const auto& at : spots)
        level["children"].push_back({{"name", "Exit Heap " + std::to_string(++n)}, {"template", "MoneyHeap"}, {"position", {at[0], 0, at[1]}}});
    Engine::Resources::SetOverride("scenes/Level 1.json", scene.dump());
}

// The first store with nothing for sale: its build spots, areas (with what they
// sell) and stations taken out; `withExit` false takes its exit out too.
void OverrideLevelWithNothingForSale(bool withExit = true) {
    const auto file = std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content" / "scenes" / "Level 1.json";
    std::ifstream in(file);
    nlohmann::json scene = nlohmann::json::parse(in);
    auto& level = scene["objects"][0];
    ASSERT_EQ(level["name"], "Level");
    auto& kids = level["children"];
    for (auto it = kids.begin(); it != kids.end();)
        if ((*it)["name"] == "Build Spots" || (*it)["name"] == "Upgrade Stations" || (*it)["name"] == "Areas" || (*it)["name"] == "Area Ghosts" ||
            (!withExit && (*it)["name"] == "Map Exit"))
            it = kids.erase(it);
        else ++it;
    Engine::Resources::SetOverride("scenes/Level 1.json", scene.dump());
}

} // namespace BotPlaysOnTest

// Twenty minutes of the first store with robbers running out past the exit and
// money lying round it: the bot fetches the money and chases the robbers but
// never steps on the exit, as it has not decided to leave.
TEST_F(BotStore, KeepsOffTheExitUntilItDecidesToLeave) {
    BotPlaysOnTest::OverrideLevelWithHeapsByTheExit();
    Open();
    Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.robber = true;
    auto* exitObject = world->Find("Level/Map Exit");
    ASSERT_NE(exitObject, nullptr) << "the store has its exit";
    auto* exit = exitObject->GetComponent<LevelsSwitchTrigger>();
    ASSERT_NE(exit, nullptr);
    world->Step(1.0f / 60.0f);
    if (auto* spawner = world->FindObjectOfType<CustomersSpawner>()) spawner->delayBetweenRobbers = {25, 45};
    const Engine::Vector3 mat = exitObject->transform().position();
    int64_t heapsWorth = 0;  // the store's own heap by the entrance and the three round the exit
    int heaps = 0;
    for (auto* h : world->FindObjectsOfType<MoneyHeap>()) heapsWorth += h->totalAmount, ++heaps;
    ASSERT_EQ(heaps, 4);
    float closest = 1e30f;
    for (int i = 0; i < 1200 * 60; ++i) {
        bot->Tick();
        world->Step(1.0f / 60.0f);
        stats.Observe(*world);
        invariants.Check(*world, stats);
        ASSERT_EQ(bot->storesLeft(), 0) << "the bot decided to leave within twenty minutes (t=" << world->time().time << ")";
        ASSERT_FALSE(exit->Triggered()) << "stepped on the exit at t=" << world->time().time;
        ASSERT_EQ(Brindlex::Gameplay::SceneSwitcher::Of(*world).requests, 0);
        const Engine::Vector3 me = store.player->transform().position();
        closest = std::min(closest, std::hypot(me.x - mat.x, me.z - mat.z));
    }
    std::printf("exit: the player came within %.2f m of the exit's middle; %lld found on the floor\n", closest,
                static_cast<long long>(stats.moneyFound()));
    EXPECT_LT(closest, 1.6f) << "the walks did not pass the exit: nothing was tried";
    EXPECT_EQ(stats.moneyFound(), heapsWorth) << "heaps were left lying";
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
}

// A store with nothing for sale is finished once it has been played a while: the
// bot walks out through the exit, reads the next store's price off the map, finds
// its wallet short and walks back in through its own store's door to save.
TEST_F(BotStore, LeavesAFinishedStoreLooksAtTheMapAndComesBackToSave) {
    BotPlaysOnTest::OverrideLevelWithNothingForSale();
    Open(/*observeFromTheStart*/ true);
    bool sawMap = false;
    const double limit = App::BotFinishRule::kSettleSeconds + 240;
    while (world->time().unscaledTime < limit && !(sawMap && Shop::Instance() && stats.storesEntered().size() >= 2 && PlayerCharacter::Instance())) {
        bot->Tick();
        world->Step(1.0f / 60.0f);
        stats.Observe(*world);
        invariants.Check(*world, stats);
        if (Brindlex::Gameplay::OverworldBuildingsManager::Instance()) {
            sawMap = true;
            EXPECT_GE(world->time().unscaledTime, App::BotFinishRule::kSettleSeconds) << "left before the store could be finished";
        }
    }
    Play(5, true);
    ASSERT_TRUE(sawMap) << "the bot never reached the map (task " << App::AutoplayBot::TaskName(bot->task()) << ", left " << bot->storesLeft() << ")";
    EXPECT_EQ(bot->storesLeft(), 1);
    EXPECT_EQ(bot->buildingsBought(), 0) << "it could not pay for the next store yet";
    EXPECT_GT(bot->nextStorePrice(), 0) << "the next store's price was read off the map";
    ASSERT_EQ(stats.storesEntered().size(), 2u);
    EXPECT_EQ(stats.storesEntered()[0].store, 1);
    EXPECT_EQ(stats.storesEntered()[1].store, 1) << "back into the first store";
    EXPECT_GT(stats.storesEntered()[1].t, App::BotFinishRule::kSettleSeconds);
    EXPECT_EQ(stats.currentStore(), 1);
    EXPECT_TRUE(bot->gaveUp().empty()) << bot->gaveUp();
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
}

// A finished store without an exit, on a first visit (the map button shows only
// once the map was seen): the bot says it gives up playing on, and why, and plays
// the store on.
TEST_F(BotStore, GivesUpPlayingOnWhenAFinishedStoreHasNoWayOut) {
    BotPlaysOnTest::OverrideLevelWithNothingForSale(/*withExit*/ false);
    Open();
    ASSERT_EQ(world->Find("Level/Map Exit"), nullptr);
    Play(App::BotFinishRule::kSettleSeconds + 30, true);
    EXPECT_NE(bot->gaveUp().find("no way out"), std::string::npos) << "'" << bot->gaveUp() << "'";
    EXPECT_GE(bot->gaveUpAt(), App::BotFinishRule::kSettleSeconds);
    EXPECT_EQ(bot->storesLeft(), 1) << "it decided to leave once";
    const int64_t served = stats.shoppersServed();
    Play(120, true);
    EXPECT_GT(stats.shoppersServed(), served) << "the store is played on";
    EXPECT_EQ(Brindlex::Gameplay::SceneSwitcher::Of(*world).requests, 0);
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
}

// A returning player who has seen the map starts on it, short of the next store's
// price: the bot walks into its own store from the street. That store has no
// exit, so once it is finished and the price is saved the bot taps the HUD's map
// button, buys the next store building on the map and walks in.
TEST_F(BotStore, TapsTheMapButtonWhereAStoreHasNoExitAndBuysTheNextStore) {
    BotPlaysOnTest::OverrideLevelWithNothingForSale(/*withExit*/ false);
    Brindlex::System::Progression::PlayerProgress saved = Brindlex::System::Progression::PlayerProgress::CreateNew();
    saved.Money = 8000;
    ASSERT_TRUE(Engine::AtomicFile::Write(dataDir_ / "progress.json", Brindlex::System::Progression::ProgressSerializer::ToText(saved)));
    Engine::PreferenceStore::Get().SetInt("Progress_ResetProgress", 1);
    Engine::PreferenceStore::Get().SetInt("VISIT_MAP", 1);
    ASSERT_TRUE(Brindlex::Utilities::GameBoot::Boot(*world));
    sdk_->FinishInit();
    bot.emplace(*world);
    bool startedOnMap = false;
    int64_t price = -1;
    const double limit = App::BotFinishRule::kSettleSeconds + 900;
    while (world->time().unscaledTime < limit && stats.currentStore() != 2) {
        bot->Tick();
        world->Step(1.0f / 60.0f);
        stats.Observe(*world);
        invariants.Check(*world, stats);
        if (Brindlex::Gameplay::OverworldBuildingsManager::Instance() && stats.storesEntered().empty()) startedOnMap = true;
        if (price < 0 && stats.currentStore() == 1) price = bot->nextStorePrice();
    }
    Play(5, true);
    EXPECT_TRUE(startedOnMap) << "the game opened on the map";
    EXPECT_GT(price, 8000) << "the next store's price, read off the map at the start, is more than the saved money";
    ASSERT_EQ(stats.currentStore(), 2) << "task " << App::AutoplayBot::TaskName(bot->task()) << ", left " << bot->storesLeft() << ", gave up: '"
                                       << bot->gaveUp() << "'";
    ASSERT_EQ(stats.storesEntered().size(), 2u);
    EXPECT_EQ(stats.storesEntered()[0].store, 1);
    EXPECT_GT(stats.storesEntered()[1].t, App::BotFinishRule::kSettleSeconds) << "the first store was played until it was finished";
    EXPECT_GE(bot->menuTaps(), 1) << "the map button is tapped";
    EXPECT_EQ(bot->storesLeft(), 1);
    EXPECT_EQ(bot->buildingsBought(), 1);
    EXPECT_GE(stats.storesOwned(), 2);
    EXPECT_GE(stats.moneySpent(), price) << "the building was paid for";
    EXPECT_TRUE(bot->gaveUp().empty()) << bot->gaveUp();
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
}

// From a fresh start the bot plays through three stores: it finishes the first,
// saves for the next building, buys it on the map, walks in and plays it, and so
// on; the store's books and floor are checked every frame, over the switches too.
// About three game hours; under the sanitizers (ten times slower) the run ends
// two minutes into the second store.
TEST_F(BotStore, SoakPlaysOnThroughThreeStores) {
    const double limit = 6 * 3600;
    const int goal = std::getenv("BOUTIQUE_SANITIZED") != nullptr ? 2 : 3;
    // Headless as the program runs it: the screen's draw lists are not built.
    Engine::UiSystem::Install(*world).buildDrawLists = false;
    Open(/*observeFromTheStart*/ true);
    auto t0 = std::chrono::steady_clock::now();
    double reachedAt = -1;
    while (world->time().unscaledTime < limit) {
        bot->Tick();
        world->Step(1.0f / 60.0f);
        stats.Observe(*world);
        invariants.Check(*world, stats);
        if (reachedAt < 0 && stats.currentStore() == goal) reachedAt = world->time().unscaledTime;
        if (reachedAt >= 0 && world->time().unscaledTime > reachedAt + 120) break;
        if (!bot->gaveUp().empty()) break;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::string entered;
    for (const auto& e : stats.storesEntered()) entered += " " + std::to_string(e.store) + "@" + std::to_string(static_cast<int>(e.t / 60)) + "min";
    std::printf("plays on: %.0f game s in %.1f s wall, stores entered:%s, %d left, %d bought, %lld served, %lld earned, %lld checks%s%s\n",
                world->time().unscaledTime, wall, entered.c_str(), bot->storesLeft(), bot->buildingsBought(),
                static_cast<long long>(stats.shoppersServed()), static_cast<long long>(stats.moneyEarned()),
                static_cast<long long>(invariants.checks()), bot->gaveUp().empty() ? "" : ", gave up: ", bot->gaveUp().c_str());
    EXPECT_TRUE(bot->gaveUp().empty()) << bot->gaveUp();
    ASSERT_GE(reachedAt, 0) << "store " << goal << " was not reached in " << limit / 3600 << " game hours";
    EXPECT_EQ(stats.currentStore(), goal);
    EXPECT_GE(stats.storesOwned(), goal);
    EXPECT_GE(bot->buildingsBought(), goal - 1);
    // The stores were first entered in order.
    std::vector<int> firsts;
    for (const auto& e : stats.storesEntered())
        if (std::find(firsts.begin(), firsts.end(), e.store) == firsts.end()) firsts.push_back(e.store);
    std::vector<int> inOrder;
    for (int n = 1; n <= goal; ++n) inOrder.push_back(n);
    EXPECT_EQ(firsts, inOrder);
    EXPECT_GT(stats.shoppersServed(), 100);
    EXPECT_TRUE(invariants.ok()) << invariants.Summary();
}
