#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/AutoplayBot.h"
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
#include "money/PlayerMoney.h"
#include "platform/PlatformServices.h"
#include "platform/render/RenderSystem.h"
#include "platform/core/Content.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "store/Rack.h"
#include "store/Shop.h"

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
    // Everything earned came onto the desk or off the floor in this run.
    EXPECT_EQ(stats.moneyPaid() + stats.moneyFound(), stats.deskMoney() - stats.deskMoneyAtStart() + stats.moneyEarned());
}
