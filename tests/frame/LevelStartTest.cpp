/*
 * Checks what a store sets up as it starts, and whether the loader opens a store or the map. The
 * Level tests prepare fields, overrides and hooks first, then step the world so that Start picks
 * them up. The economy chosen there is read back from the Level and from the PlayerProgressManager
 * that receives its upgrade table. The last test boots the whole game and steps it until the
 * loader exists.
 */
#include <gtest/gtest.h>

#include "frame/GameBoot.h"
#include "frame/Level.h"
#include "frame/LevelLoader.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerProgressManager.h"
#include "FrameTestWorld.h"

using Brindlex::Gameplay::Level;
using Brindlex::Gameplay::LevelLoader;
using Brindlex::System::Progression::MetaLayerHooks;
using Brindlex::System::Progression::PlayerProgressManager;

namespace {


// A store object with two exit labels and a blocker, not started yet.
struct StoreFixture {
    Level* level;
    Engine::WorldLabel* gates[2];
    Engine::GameObject* blocker;
    explicit StoreFixture(Engine::World& w) {
        auto* root = w.CreateGameObject("Level");
        // The root is already active, but Start waits for the first step, so the gates and the
        // blocker can still be wired after this call.
        level = root->AddComponent<Level>();
        for (int i = 0; i < 2; ++i) {
            gates[i] = w.CreateGameObject("Gate", &root->transform())->AddComponent<Engine::WorldLabel>();
            gates[i]->text = "?";
            level->listOfGateNames.emplace_back(gates[i]);
        }
        blocker = w.CreateGameObject("Coming Soon", &root->transform());
        level->comingSoonCollider = Engine::Ref<Engine::GameObject>(blocker);
    }
};
} // namespace

TEST(LevelStart, ExitsReadMapAfterHalfARealSecondEvenWhileGameTimeStands) {
    FrameTestWorld t;
    StoreFixture store(*t.world);
    // With the time scale at 0 a wait on game time would never end, so the labels change only if
    // the delay counts real time.
    Engine::Time::setTimeScale(0);  // an ad open as the store starts
    // 27 frames of 1/60 s stay just under the half second; the 6 frames further down bring it to
    // 0.55 s.
    t.StepSeconds(0.45f);
    EXPECT_FALSE(store.blocker->activeSelf()) << "the blocker goes at once";
    EXPECT_EQ(store.gates[0]->text, "?");
    t.StepSeconds(0.1f);
    Engine::Time::setTimeScale(1);
    for (auto* g : store.gates) EXPECT_EQ(g->text, "MAP");
}

TEST(LevelStart, TakesTheEconomyFromTheMetaLoaderByMapMode) {
    struct Case { bool meta; bool sources; int64_t money; int cashier; };
    const Case cases[] = {
        {false, false, 25, 500},  // nothing plugged in: the scene's own values
        {false, true, 40, 500},   // without map mode only the actual money per bill changes
        {true, true, 300, 777},   // map mode: money per bill and the upgrade table
        {true, false, 25, 500},
    };
    for (const Case& c : cases) {
        FrameTestWorld t;
        // Replaces the content of that table with a price of 777, which tells it apart from the
        // 500 expected when no map table is used.
        Engine::Resources::SetOverride("Settings/LevelUpgrades/MetaStore.json", R"({"cashierPrice": 777})");
        auto* progress = t.world->CreateGameObject("Progress")->AddComponent<PlayerProgressManager>();
        // The flag is copied into the hook, so the hook doesn't depend on the loop variable.
        MetaLayerHooks::Of(*t.world).isMetaOn = [m = c.meta] { return m; };
        if (c.sources) {
            auto& source = Level::MetaSource::Of(*t.world);
            // 300 and 40 differ on purpose: the amount the Level ends up with shows which of the
            // two sources it asked.
            source.moneyAmountPerObject = [] { return int64_t{300}; };
            source.actualMoneyAmountPerObject = [] { return int64_t{40}; };
            source.levelUpgrades = [] { return std::shared_ptr<const Brindlex::Settings::LevelUpgrades>(
                                                       Brindlex::Settings::LevelUpgrades::Load("Settings/LevelUpgrades/MetaStore")); };
        }
        auto* root = t.world->CreateGameObject("Level");
        auto* level = root->AddComponent<Level>();
        // The scene's own value, expected back in both rows without sources, even when map mode is
        // on.
        level->moneyAmountPerObject = 25;
        t.Step();
        EXPECT_EQ(level->MoneyAmountPerObject(), c.money) << c.meta << c.sources;
        // Stops here on a missing table, as the next line reads through the pointer.
        ASSERT_TRUE(progress->LevelUpgrades());
        EXPECT_EQ(progress->LevelUpgrades()->CashierPrice(), c.cashier) << c.meta << c.sources;
    }
}

TEST(LevelStart, ItsOwnUpgradeTableReachesTheProgress) {
    FrameTestWorld t;
    Engine::Resources::SetOverride("Settings/LevelUpgrades/Own.json", R"({"cashierPrice": 1234})");
    auto* progress = t.world->CreateGameObject("Progress")->AddComponent<PlayerProgressManager>();
    auto* root = t.world->CreateGameObject("Level");
    // While the root is inactive the new Level doesn't wake up, so the table's path is in place
    // before any of its start code runs.
    root->SetActive(false);  // fields first, as a level file sets them
    auto* level = root->AddComponent<Level>();
    level->levelUpgrades = "Settings/LevelUpgrades/Own";
    root->SetActive(true);
    t.Step();
    ASSERT_TRUE(level->Upgrades());
    EXPECT_EQ(level->Upgrades()->CashierPrice(), 1234);
    // Compares pointers: the progress must share the Level's table, not hold a second one with
    // equal prices.
    EXPECT_EQ(progress->LevelUpgrades(), level->Upgrades());
}

TEST(LevelLoading, ForcedMapLoadsNoStoreWhenTheMapCanOpenElseTheStore) {
    struct Case { bool popup; bool opens; bool store; };
    // In the middle case the popup is asked once and answers false, so the loader falls back to
    // Level 1 and raises OnLevelLoad once.
    for (Case c : {Case{true, true, false}, Case{true, false, true}, Case{false, false, true}}) {
        FrameTestWorld t;
        int popups = 0;
        if (c.popup) LevelLoader::MetaSource::Of(*t.world).showMapLoadPopup = [&popups, o = c.opens] { ++popups; return o; };
        Brindlex::Utilities::GameBoot::Boot(*t.world);
        t.sdk->FinishInit();
        // Stops at the first frame that has a loader, which leaves time to set the flag before it
        // chooses what to load. The limit of 60 frames keeps a failed boot from hanging the test.
        for (int i = 0; i < 60 && !LevelLoader::Exists(); ++i) t.Step();
        auto* loader = LevelLoader::Instance();
        ASSERT_TRUE(loader);
        ASSERT_TRUE(PlayerProgressManager::Instance());
        PlayerProgressManager::Instance()->forceSpawnInMap = true;
        int raised = 0;
        loader->OnLevelLoad += [&] { ++raised; };
        t.StepSeconds(0.5f);
        EXPECT_FALSE(PlayerProgressManager::Instance()->forceSpawnInMap) << "the flag is used once";
        EXPECT_EQ(popups, c.popup ? 1 : 0);
        EXPECT_EQ(sceneLoaded(*t.world, "Level 1"), c.store) << c.popup << c.opens;
        EXPECT_EQ(raised, c.store ? 1 : 0);
        // Loading must be finished on both paths, including the one where no store scene was
        // loaded.
        EXPECT_FALSE(loader->IsLoading());
    }
}
