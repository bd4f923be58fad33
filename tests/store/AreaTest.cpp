/*
 * Plays through the sale of store areas and single buildables: paying tick by tick, the boxes
 * thrown meanwhile, the content waking once bought, and saved progress coming back. MakeStore
 * builds the scene from the progress and level already set, so those have to be written before it.
 * PayTicks then calls Build directly, while Step lets the frames pass that flying and vanishing
 * boxes need. BlockingColliderTest completes a desk near or on top of the player and checks when
 * its collider turns solid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StoreScene.h"
#include "money/PlayerMoney.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/FlyObject.h"
#include "player/PlayerCharacter.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/PurchaseServices.h"
#include "services/RemoteConfigLoader.h"
#include "store/AreaBuildableObject.h"
#include "store/BuildableObjectCollider.h"
#include "store/Cardbox.h"
#include "store/DashLineLevelSplitter.h"
#include "store/ShorterProgressionUnlockableArea.h"

using Brindlex::Gameplay::AreaBuildableObject;
using Brindlex::Gameplay::BuildableObject;
using Brindlex::Gameplay::BuildableObjectCollider;
using Brindlex::Gameplay::Rack;
using Brindlex::Gameplay::ShorterProgressionUnlockableArea;
using Brindlex::System::PlayerPrefsHolder;
using Brindlex::System::PlayerPrefsType;
using Brindlex::System::Progression::PurchaseServices;
using SavedBuild = Brindlex::System::Progression::BuildState;
using SavedRack = Brindlex::System::Progression::RackState;

namespace {

// A store with one rack of its own and one area ("Area2") for sale: the area's
// content holds a rack of new goods and a dashed line, and, for the cohort that
// ends a store early, a plain and a next-store look.
class AreaTest : public BoutiqueTest::StoreScene {
protected:
    void TearDown() override {
        // The settings are static, so a noAutoFS set by one test would otherwise reach the next.
        Brindlex::System::RemoteConfigLoader::RemoteConfigSettings = {};
        StoreScene::TearDown();
    }
    static std::string Settings(bool shorterProgression, bool levelGoal) {
        std::string s = DefaultSettings();
        // Inserts the two cohort switches before the last closing brace, which must be that of the
        // outermost object. The leading comma relies on that object already having a member.
        s.insert(s.rfind('}'), std::string(", \"shorterProgression\": ") + (shorterProgression ? "true" : "false") +
                                   ", \"levelGoal\": " + (levelGoal ? "true" : "false"));
        return s;
    }
    // cost 1000 at level 0 and maxBuildTime 2: ten a tick, a hundred ticks.
    void MakeStore(int64_t cost = 1000, int boxAnimCount = 4) {
        // Step 4 is far enough for areas to show; at 3 they are hidden. It is written on every
        // call, so a test that wants another step has to set it after MakeStore.
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::TutorialStep, 4);
        auto& s = PurchaseServices::Of(*world);
        // Recorders replace the real effects, so tests can check which sounds were asked for and
        // how many adverts were triggered.
        s.playEffect = [this](const std::string& id, float) { sounds.push_back(id); };
        s.interstitialOnTrigger = [this] { ++interstitials; };
        // Objects made between BeginTemplate and EndTemplate serve as the prefab for thrown boxes,
        // not as a box standing in the scene.
        world->BeginTemplate();
        auto* box = Make("Box");
        box->AddComponent<Brindlex::Gameplay::Cardbox>()->visual = Make("Box visual", box);
        world->EndTemplate();

        world->BeginBatch();
        MakeShop();
        ownRack = MakeRack("Rack 1", 4);
        auto* zone = Make("Build Area2", &shop->gameObject(), {10, 0, 0});
        // The quarter turn makes the zone's forward differ from the world's, so a box direction
        // worked out in world space would miss the spots the fan test expects.
        zone->transform().setLocalRotation(Engine::Math::euler({0, 90, 0}));
        build = zone->AddComponent<AreaBuildableObject>();
        build->cost = cost;
        build->boxAnimCount = boxAnimCount;
        build->cardboxes = {Engine::Prefab{"Box", box}};
        auto* content = Make("Area2", &shop->gameObject(), {20, 0, 0});
        area = content->AddComponent<ShorterProgressionUnlockableArea>();
        elements = Make("Area2 Elements", content);
        // The rack hangs under elements, so it goes out of use and comes back together with them.
        areaRack = MakeRack("Rack A2", 3, false, elements);
        line = Make("Area2 Line", content);
        plainLook = Make("Area2 Plain", content);
        nextLook = Make("Area2 Next", content);
        area->gameplayElementsParent = elements;
        area->dottedLines = {line};
        area->baseUnlockableBuildObject = plainLook;
        area->nextLevelUnlockableBuildObject = nextLook;
        build->buildObject = content;
        splitter = Make("Split Line", &shop->gameObject());
        splitter->AddComponent<Brindlex::Gameplay::DashLineLevelSplitter>();
        auto* player = MakePlayer(3);
        money = player->gameObject().AddComponent<Brindlex::Gameplay::PlayerMoney>();
        world->EndBatch();
        Step(1);
        money->AddMoney(1000000, 0);
        // Read back instead of assumed to be 1000000, so money the wallet already held does not
        // distort Spent.
        walletAtStart = money->Money();
    }
    // Returns the number of Build calls it took to complete, or limit if that came first. A small
    // limit stops partway: 30 ticks at ten each pay 300. On a bought area it returns 0 without
    // calling Build.
    int PayTicks(int limit) {
        int ticks = 0;
        while (!build->completed() && ticks < limit) {
            build->Build();
            ++ticks;
        }
        return ticks;
    }
    // The racks a stream of shoppers is handed, each claim kept.
    std::vector<Rack*> ClaimAll() {
        // Four shoppers try, more than the two places the tests expect, so the result shows the
        // full capacity. Places are held until all have tried, or the same one could be handed out
        // again, and are then freed so the shop is left as it was. The shopper objects stay in the
        // world, hence the running number in their names.
        std::vector<Rack*> got;
        for (int i = 0; i < 4; ++i) {
            Rack* r = nullptr;
            auto* shopper = Make("Shopper " + std::to_string(shoppers++))->AddComponent<Brindlex::Gameplay::FlyObject>();
            if (shop->TakePlace(Engine::Ref<Engine::Component>(shopper), r)) got.push_back(r);
        }
        for (auto* r : got) shop->FreePlace(r);
        return got;
    }
    int64_t Spent() const { return walletAtStart - money->Money(); }

    AreaBuildableObject* build = nullptr;
    ShorterProgressionUnlockableArea* area = nullptr;
    Engine::GameObject* elements = nullptr;
    Engine::GameObject* line = nullptr;
    Engine::GameObject* plainLook = nullptr;
    Engine::GameObject* nextLook = nullptr;
    Engine::GameObject* splitter = nullptr;
    Rack* ownRack = nullptr;
    Rack* areaRack = nullptr;
    Brindlex::Gameplay::PlayerMoney* money = nullptr;
    int64_t walletAtStart = 0;
    std::vector<std::string> sounds;
    int interstitials = 0;
    int shoppers = 0;
};

TEST_F(AreaTest, AnAreaStandsInertUntilBoughtAndWorksAfter) {
    MakeStore();
    shop->SetRoundInProgress(true);
    // Inert: to be seen, not used.
    EXPECT_TRUE(area->gameObject().activeSelf());
    EXPECT_FALSE(elements->activeSelf());
    EXPECT_EQ(shop->maxCustomersInShopCount, 1) << "the area's stocked rack does not draw shoppers";
    EXPECT_EQ(ClaimAll(), std::vector<Rack*>{ownRack});
    // One open rack out of two gives 0.5.
    EXPECT_FLOAT_EQ(shop->UnlockedRacksRatio(), 0.5f) << "the area's rack is one of the store's, not yet open";

    const int ticks = PayTicks(1000);
    EXPECT_EQ(ticks, 100);
    EXPECT_EQ(Spent(), 1000);
    ASSERT_TRUE(build->completed());
    // Two boxes per quarter of the price flew out; they clear away once it is bought.
    ASSERT_EQ(build->generatedBoxes.size(), 8u);
    EXPECT_EQ(build->boxAnimStep, 4);
    // Completing only starts the clearing: the boxes must still exist at this point, and they need
    // frames to go.
    for (auto& b : build->generatedBoxes) EXPECT_TRUE(b && b->Vanishing());
    Step(1);
    // Alive from the next frame on.
    EXPECT_TRUE(elements->activeSelf());
    EXPECT_EQ(shop->maxCustomersInShopCount, 2);
    auto claimed = ClaimAll();
    EXPECT_EQ(claimed.size(), 2u);
    EXPECT_NE(std::find(claimed.begin(), claimed.end(), areaRack), claimed.end()) << "shoppers now use the area's rack";
    EXPECT_FALSE(line->activeSelf()) << "no goal markings in the plain cohort";
    EXPECT_TRUE(plainLook->activeSelf());
    EXPECT_FALSE(nextLook->activeSelf());
    EXPECT_EQ(progress->built, std::vector<std::string>{"Build Area2"});
    // The count is 2 because the store's opening area counts as one and the purchase adds one. The
    // load test below expects 1, as a restored area is not added again.
    EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(0), 2);
    EXPECT_EQ(sounds, std::vector<std::string>{"NewArea"});

    // The boxes thrown while it was paid clear away.
    Step(29);
    // The list keeps its eight entries; it is the Refs in it that read null once the boxes are
    // destroyed, by 30 frames after completion.
    for (auto& b : build->generatedBoxes) EXPECT_EQ(b.get(), nullptr) << "every box is gone";
    EXPECT_EQ(build->gameObject().transform().childCount(), 0);
}

TEST_F(AreaTest, ABoughtAreaComesBackAliveOnLoadWithoutItsShow) {
    struct Case {
        const char* name;
        bool shorterProgression, levelGoal, noAutoFS;
        bool lineShown, nextLookShown;
        int interstitials;
    };
    // levelGoal alone brings out the dashed line but keeps the plain look, while
    // shorterProgression brings both the line and the next-store look. The last row also sets
    // noAutoFS and is the one that expects an interstitial on restoring.
    const Case cases[] = {
        {"plain cohort", false, false, false, false, false, 0},
        {"goal cohort", false, true, false, true, false, 0},
        {"shorter progression, adverts on restore", true, false, true, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(Settings(c.shorterProgression, c.levelGoal));
        Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.noAutoFS = c.noAutoFS;
        // Boot gives each row a new store, but the fixture's own members outlive it and have to be
        // cleared by hand.
        sounds.clear();
        interstitials = 0;
        racksMade = 0;
        // Must be in place before MakeStore, where the set-up reads it: built marks the area as
        // bought, and racks leaves one item on its rack.
        progress->built = {"Build Area2"};
        progress->racks = {SavedRack{"Rack A2", 1}};
        MakeStore();
        shop->SetRoundInProgress(true);
        EXPECT_TRUE(build->completed());
        EXPECT_EQ(build->Cost(), 0);
        EXPECT_TRUE(elements->activeSelf());
        EXPECT_EQ(areaRack->ItemsLeft(), 1) << "the goods left on the area's rack come back";
        EXPECT_EQ(shop->maxCustomersInShopCount, 2);
        EXPECT_EQ(line->activeSelf(), c.lineShown);
        EXPECT_EQ(splitter->activeSelf(), c.lineShown) << "the store's own split markings follow the same cohorts";
        EXPECT_EQ(plainLook->activeSelf(), !c.nextLookShown);
        EXPECT_EQ(nextLook->activeSelf(), c.nextLookShown);
        EXPECT_EQ(interstitials, c.interstitials);
        EXPECT_TRUE(sounds.empty());
        EXPECT_EQ(progress->built, std::vector<std::string>{"Build Area2"}) << "not recorded twice";
        EXPECT_EQ(progress->saves, 0);
        EXPECT_EQ(PlayerPrefsHolder::GetUnlockedAreasCountInLevel(0), 1) << "not counted twice";
        EXPECT_TRUE(build->generatedBoxes.empty());
        PayTicks(10);
        EXPECT_EQ(Spent(), 0);
    }
}

TEST_F(AreaTest, APartlyPaidAreaKeepsWhatWasPaidAcrossALoad) {
    // The saved number is what is still owed, not what was paid: 250 of 1000 owed gives a paid
    // fraction of (1000 - 250) / 1000 = 0.75.
    progress->builds = {SavedBuild{"Build Area2", 250}};
    MakeStore();
    EXPECT_EQ(build->Cost(), 250);
    EXPECT_EQ(build->DefaultCost(), 1000);
    EXPECT_FLOAT_EQ(build->PaidFraction(), 0.75f);
    EXPECT_FALSE(elements->activeSelf()) << "still inert";
    shop->SaveRacksAndBuildsStateProgress();
    EXPECT_EQ(progress->builds, (std::vector<SavedBuild>{{"Build Area2", 250}}));

    // Five ticks at ten bring 250 down to 200, and the rest takes 20 more. The amount per tick
    // thus comes from the full price; a hundredth of the remaining 250 would be smaller and take
    // longer.
    PayTicks(5);
    shop->SaveRacksAndBuildsStateProgress();
    EXPECT_EQ(progress->builds, (std::vector<SavedBuild>{{"Build Area2", 200}}));
    EXPECT_EQ(PayTicks(1000), 20);
    EXPECT_EQ(Spent(), 250) << "only what was still owed";
    EXPECT_TRUE(elements->activeSelf());
}

TEST_F(AreaTest, RunningTheSetUpAgainKeepsTheScaledPriceAndWhatWasPaid) {
    // Level 1 prices ten times the scene's 100: 1000, ten a tick.
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, 1);
    MakeStore(100);
    // Put back after MakeStore, which writes 4, so that the next OnTutorialAreaUnlock finds the
    // tutorial short of building and hides the area.
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::TutorialStep, 3);
    build->OnTutorialAreaUnlock();
    EXPECT_FALSE(area->gameObject().activeSelf()) << "hidden while the tutorial has not reached building";
    ASSERT_EQ(build->DefaultCost(), 1000);
    // Thirty ticks pay 300 of 1000. That is past 0 and past a quarter but short of half, so two
    // throws of two boxes are out: four boxes, with boxAnimStep at 2. Paying works even while the
    // area is hidden.
    PayTicks(30);
    ASSERT_EQ(build->Cost(), 700);
    ASSERT_EQ(build->generatedBoxes.size(), 4u);

    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::TutorialStep, 4);
    // Runs 0 and 1 take the tutorial's path and run 2 calls Initialize directly. Scaling the price
    // again would turn DefaultCost from 1000 into 10000, and losing the payment would put Cost
    // back to 1000.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        run == 2 ? build->Initialize() : build->OnTutorialAreaUnlock();
        EXPECT_TRUE(area->gameObject().activeSelf()) << "shown once the tutorial moves on";
        EXPECT_FALSE(elements->activeSelf());
        EXPECT_EQ(build->Cost(), 700);
        EXPECT_EQ(build->DefaultCost(), 1000);
        EXPECT_EQ(build->moneySpendPerTick, 10);
        EXPECT_FLOAT_EQ(build->PaidFraction(), 0.3f);
        EXPECT_EQ(build->boxAnimStep, 2);
        EXPECT_EQ(build->generatedBoxes.size(), 4u);
    }
    // The remaining 700 at ten a tick takes 70 ticks, which with the 300 already paid makes 1000
    // in total.
    EXPECT_EQ(PayTicks(1000), 70);
    EXPECT_EQ(Spent(), 1000);
    ASSERT_TRUE(build->completed());
    build->OnTutorialAreaUnlock();
    build->Initialize();
    EXPECT_TRUE(elements->activeSelf()) << "a bought area is not put back to sleep";
    EXPECT_TRUE(area->gameObject().activeSelf());
}

TEST_F(AreaTest, BoxesFanOutFromBehindTheZoneAndABadThrowCountIsReplaced) {
    struct Case {
        int boxAnimCount;
        bool warned;
    };
    // Zero and negative counts are replaced by 4 with a warning that names the field; a valid 4
    // passes without one.
    const Case cases[] = {{4, false}, {0, true}, {-2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boxAnimCount);
        Boot(DefaultSettings());
        racksMade = 0;
        // Opened before MakeStore, because the warning is logged while the store is being set up.
        Engine::ScopedLogCapture log;
        MakeStore(1000, c.boxAnimCount);
        EXPECT_EQ(log.sink().contains("boxAnimCount", Engine::LogLevel::Warning), c.warned);
        ASSERT_EQ(build->boxAnimCount, 4);
        const Engine::Vector3 origin = build->transform().position();
        const Engine::Vector3 back = -build->transform().forward();
        // Throws at more than 0, 1/4, 1/2 and 3/4 of the price paid: -70, -35, 0, +35 degrees.
        const float angles[] = {-70, -35, 0, 35};
        // Each tick pays 10 of 1000, and a throw needs more than its quarter. After 25 ticks
        // exactly 250 is paid, which is not enough, so the second throw comes at tick 26 with 260;
        // the same goes for 51 and 76.
        const int throwTicks[] = {1, 26, 51, 76};
        for (int k = 0; k < 4; ++k) {
            // throwTicks counts from the start while PayTicks counts from now, so the differences
            // are passed: 1, 25, 25, 25.
            PayTicks(throwTicks[k] - (k == 0 ? 0 : throwTicks[k - 1]));
            ASSERT_EQ(build->generatedBoxes.size(), static_cast<size_t>(2 * (k + 1))) << "throw " << k;
            Step(20);
            // The throw's centre lies 5 units from the zone, along its back direction turned about
            // the vertical axis by this throw's angle. The 20 frames before this give the boxes
            // time to land.
            const Engine::Vector3 aim = origin + Engine::Math::angleAxis(angles[k], {0, 1, 0}) * back * 5.0f;
            // Throw k owns the boxes 2k and 2k + 1.
            for (int i = 2 * k; i < 2 * k + 2; ++i) {
                const Engine::Vector3 p = build->generatedBoxes[static_cast<size_t>(i)]->transform().position();
                // Distance is measured on the ground plane, with a spread of up to 1.7 around the
                // centre and a little room for rounding. Height is checked separately: a landed
                // box is level with the zone.
                EXPECT_LE(glm::length(Engine::Vector3(p.x - aim.x, 0, p.z - aim.z)), 1.7f + 1e-3f) << "box " << i;
                EXPECT_NEAR(p.y, origin.y, 1e-4f);
            }
        }
        // The last 24 ticks finish the price, and no fifth throw may come with them.
        PayTicks(1000);
        EXPECT_TRUE(build->completed());
        EXPECT_EQ(build->generatedBoxes.size(), 8u) << "no throw after the last quarter";
    }
}

TEST_F(AreaTest, AnAreaPaidInOneTickLeavesNoBoxLyingAround) {
    // Without a build time the whole price goes in one tick: the area completes
    // before its first throw, and no box may land after the clearing.
    std::string settings = DefaultSettings();
    const std::string key = "\"maxBuildTime\": 2.0";
    // The key has to occur in the default settings in exactly this spelling; otherwise find
    // returns npos and replace throws std::out_of_range.
    settings.replace(settings.find(key), key.size(), "\"maxBuildTime\": 0");
    Boot(settings);
    MakeStore();
    build->Build();
    ASSERT_TRUE(build->completed());
    EXPECT_EQ(Spent(), 1000);
    // Frames enough for a late box to show itself as a child of the zone, since a check right
    // after Build could come too early.
    Step(30);
    EXPECT_EQ(build->transform().childCount(), 0);
}

TEST_F(AreaTest, AStoreSceneWritesAnAreaAsItsZoneAndItsContent) {
    // The scene's cardboxes entry gives only the name Area Box, which is looked up under
    // templates.
    Engine::Resources::SetOverride("templates/Area Box", R"({"name": "Area Box", "components": [{"type": "Cardbox", "visual": "Visual"}],
                                                           "children": [{"name": "Visual"}]})");
    Engine::Json doc;
    ASSERT_TRUE(Engine::Resources::parse(R"({"objects": [{"name": "Store", "components": [{"type": "Shop"}], "children": [
        {"name": "Build Area3", "position": [4, 0, 0],
         "components": [{"type": "AreaBuildableObject", "cost": 400, "buildObject": "/Store/Area3",
                         "cardboxes": ["Area Box"], "boxAnimCount": 2, "startAngle": -60},
                        {"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true}]},
        {"name": "Area3", "position": [8, 0, 0],
         "components": [{"type": "UnlockableArea", "gameplayElementsParent": "/Store/Area3/Elements",
                         "dottedLines": ["/Store/Area3/Line"]}],
         "children": [{"name": "Elements", "children": [
                         {"name": "Counter", "components": [{"type": "BoxCollider", "size": [2, 1, 1]},
                                                            {"type": "BuildableObjectCollider"}]}]},
                      {"name": "Line", "components": [{"type": "DashLineLevelSplitter"}]}]}]}]})",
                                         "area.json", doc));
    Engine::ScopedLogCapture log;
    auto result = Engine::SceneLoader::Build(*world, doc, "area.json");
    EXPECT_EQ(result.errors, 0);
    // Any line logged while the scene loads fails the test, whatever its level, and its message is
    // repeated in the report.
    for (auto& l : log.sink().lines) ADD_FAILURE() << l.message;
    // Has to be set before the first frame, since the area would be hidden below step 4.
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::TutorialStep, 4);
    Step(1);
    auto* zone = world->Find("Build Area3")->GetComponent<AreaBuildableObject>();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->DefaultCost(), 400);
    EXPECT_EQ(zone->boxAnimCount, 2);
    EXPECT_FLOAT_EQ(zone->startAngle, -60);
    ASSERT_EQ(zone->cardboxes.size(), 1u);
    ASSERT_NE(zone->Area(), nullptr);
    EXPECT_TRUE(zone->Area()->gameObject().activeSelf());
    // Find passes over objects that are not active, so null here means that the counter's parent
    // is switched off, not that the counter was never built.
    EXPECT_EQ(world->Find("Counter"), nullptr) << "the area's counter is switched off until bought";
    auto* wallet = Make("Wallet")->AddComponent<Brindlex::Gameplay::PlayerMoney>();
    Step(1);
    wallet->AddMoney(1000, 0);
    // One tick is enough for the first throw, which needs just more than nothing paid.
    zone->Build();
    ASSERT_EQ(zone->generatedBoxes.size(), 2u);
    ASSERT_NE(zone->generatedBoxes[0]->visual.get(), nullptr);
    // The template names its visual by reference, so each copy's reference has to lead to its own
    // child, not to the template's.
    EXPECT_EQ(zone->generatedBoxes[0]->visual->transform().parent(), &zone->generatedBoxes[0]->transform()) << "each box its own visual";
}

// A desk appears where the player stands paying for it.
class BlockingColliderTest : public BoutiqueTest::StoreFixture {
protected:
    // Places the player first and completes the desk afterwards, without payment. With the desk at
    // (5, 0, 5), its box covers x from 4 to 6 and z from 4.5 to 5.5. The capsule's centre is
    // raised by half its height, so its foot stands at y = 0.
    void MakeScene(Engine::Vector3 playerAt) {
        world->BeginBatch();
        player = Make("Player", nullptr, playerAt);
        body = player->AddComponent<Engine::Rigidbody>();
        auto* capsule = player->AddComponent<Engine::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        player->AddComponent<Brindlex::Gameplay::PlayerCharacter>();
        auto* zone = Make("Build Desk", nullptr, {5, 0, 5});
        build = zone->AddComponent<BuildableObject>();
        build->cost = 10;
        auto* desk = Make("Desk", zone);
        box = desk->AddComponent<Engine::BoxCollider>();
        box->size = {2, 2, 1};
        box->center = {0, 1, 0};
        desk->AddComponent<BuildableObjectCollider>();
        build->buildObject = desk;
        world->EndBatch();
        Step(1);
        build->Initialize();
        Step(1);
        build->CompleteBuild(false);
        Step(1);
    }
    void Walk(Engine::Vector3 velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Set again each frame, so contact with the desk or damping cannot use the speed up
            // and the player keeps pushing for the whole walk.
            body->setVelocity(velocity);
            Step(1);
        }
        body->setVelocity({0, 0, 0});
    }

    Engine::GameObject* player = nullptr;
    Engine::Rigidbody* body = nullptr;
    BuildableObject* build = nullptr;
    Engine::BoxCollider* box = nullptr;
};

TEST_F(BlockingColliderTest, LetsThePlayerOutOfTheBoxThenBlocks) {
    struct Case {
        const char* name;
        Engine::Vector3 playerAt;
        bool letThrough;
    };
    // The corner (5.9, 5.4) is just inside the box's edges at 6 and 5.5. The player at z = 6.5 is
    // 1 away from the face, more than the capsule's radius of 0.3. The world origin equals the
    // desk's local position, so that row would wrongly be let through if local and world
    // coordinates were mixed up.
    const Case cases[] = {
        {"standing in the zone", {5, 0, 5}, true},
        {"at the corner of the box", {5.9f, 0, 5.4f}, true},
        {"at the world origin, far from the desk", {0, 0, 0}, false},
        {"just beside the box", {5, 0, 6.5f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(DefaultSettings());
        MakeScene(c.playerAt);
        EXPECT_EQ(box->isTrigger, c.letThrough);
        // Out of the desk's way (+z), then back against it.
        const float out = 8.0f - player->transform().position().z;
        if (out > 0) Walk({0, 0, 3}, static_cast<int>(out / (3 * 0.02f)) + 2);
        // Two frames at rest let the box notice that the player has left before it is checked.
        Walk({0, 0, 0}, 2);
        EXPECT_FALSE(box->isTrigger) << "solid once the player is out";
        // Back to x = 5, so that the walk meets the middle of the desk; the player who started at
        // the origin would otherwise pass beside it.
        player->transform().setPosition({5, 0, player->transform().position().z});
        Walk({0, 0, -3}, 100);
        // The face at 5.5 plus the capsule's radius of 0.3, less 0.05 for slight overlap on
        // contact. Unhindered, 100 frames at 0.06 would carry the player 6 units, from about 8 to
        // about 2.
        EXPECT_GE(player->transform().position().z, 5.5f + 0.3f - 0.05f) << "the desk blocks the way back";
    }
}

} // namespace
