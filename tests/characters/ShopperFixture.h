/*
 * Gives each test its own World and lets the test advance it frame by frame. The ShopperWorld
 * constructor installs seed and settings first, then wires level, shop and desk, and builds the
 * shopper template last. Racks added later join FixtureShop, which hands them to shoppers through
 * TakePlace, while the take and rob sequences drain their goods. Rack stock and the shop's
 * maxCustomers are shared state that must change together. SetUpgrades is a separate call, made by
 * tests that depend on bag counts or cash.
 */
#pragma once
// A small store floor for shopper tests: a walkable floor with its navigation
// mesh, a shop with racks (the store's side of the shopper seams), a cash desk
// with places and drop points, and a shopper template.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "characters/Cashbox.h"
#include "characters/CharacterMover.h"
#include "characters/Customer.h"
#include "characters/CustomersSpawner.h"
#include "characters/ICustomerShop.h"
#include "characters/Karen.h"
#include "characters/Robber.h"
#include "characters/ShopperServices.h"
#include "characters/VIP.h"
#include "frame/GameSettings.h"
#include "frame/Level.h"
#include "platform/core/Content.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Floor.h"
#include "platform/physics/SphereCollider.h"
#include "money/Tips.h"
#include "player/PlayerCharacter.h"
#include "../store/MemoryStoreProgress.h"
#include "../support/TestEnvironment.h"
#include "store/Rack.h"
#include "store/Shop.h"

namespace Brindlex::Gameplay::shoppers_test {

using Engine::GameObject;
using Engine::Vector3;

class FixtureShop;

// Keeps its state public so that a test can force a situation, such as a busy rack, without a
// shopper. The claim is written by the shop and the busy flag by the two sequences; neither
// implies the other.
class FixtureRack : public Engine::Component, public ICustomerRack {
public:
    int items = 0;
    bool busy = false;
    // Not owned. TakePlace sets it and FreePlace clears it, so a shopper must give its place back
    // before it goes away.
    Customer* claimedBy = nullptr;
    FixtureShop* shop = nullptr;
    Engine::Ref<GameObject> spot;

    Engine::Component& RackComponent() override { return *this; }
    bool IsBusy() const override { return busy; }
    void SetBusy(bool b) override { busy = b; }
    bool IsEmpty() const override { return items <= 0; }
    int ItemsLeft() const override { return items; }
    // Null when no spot was set or the spot object is gone.
    Engine::Transform* CustomerDestinationPoint() const override { return spot ? &spot->transform() : nullptr; }
    Customer* ClaimedBy() const override { return claimedBy; }
    Engine::SequenceHandle StartTakeItems(std::vector<Engine::Ref<GameObject>> bags) override;
    Engine::SequenceHandle StartRob(Robber& robber) override;
    void Restock(int n);
};

// Hands out racks and counts shoppers as plain numbers. It registers itself as the world's
// ICustomerShop on waking and withdraws on destruction, so shoppers find it through the interface.
class FixtureShop : public Engine::Component, public ICustomerShop {
public:
    int customersInShop = 0;
    // Equals the number of stocked racks as long as stock changes go through Restock and the
    // sequences: racks holding 3, 1 and 0 goods give 2. Writing a rack's items directly leaves it
    // behind.
    int maxCustomers = 0;
    int totalRacks = 0;  // racks of the store, built or not
    bool sale = false;
    std::vector<FixtureRack*> racks;
    Vector3 entry{0, 0, 0};
    std::vector<Vector3> spawnPoints{{0, 0, -10}};
    // Running totals that never go down. They tell a store nobody entered from one where everybody
    // left, since customersInShop is 0 in both.
    int increments = 0, decrements = 0;

    void Awake() override { ICustomerShop::Register(*this, *this); }
    void OnDestroy() override { ICustomerShop::Unregister(*this); }

    void IncrementCustomersInShopCount() override { ++customersInShop; ++increments; }
    void DecrementCustomersInShopCount() override { --customersInShop; ++decrements; }
    // Picks at random among racks that are active, stocked and unclaimed, and claims the pick
    // before returning, so two shoppers asking in the same frame cannot get the same one. Returns
    // null when none qualifies. A busy rack still qualifies.
    ICustomerRack* TakePlace(Customer& c) override {
        std::vector<FixtureRack*> free;
        for (auto* r : racks)
            if (r->gameObject().activeInHierarchy() && !r->claimedBy && !r->IsEmpty()) free.push_back(r);
        if (free.empty()) return nullptr;
        // The list is not empty here. The upper bound counts as exclusive: three free racks give
        // index 0, 1 or 2.
        FixtureRack* r = free[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(free.size())))];
        r->claimedBy = &c;
        return r;
    }
    // The cast is unchecked, so only racks of this fixture may be passed in. The claim is dropped
    // whoever holds it.
    void FreePlace(ICustomerRack& rack) override { static_cast<FixtureRack&>(rack).claimedBy = nullptr; }
    Vector3 EntryPosition() const override { return entry; }
    Vector3 RandomSpawnPoint() const override {
        // Needs at least one spawn point; a test that replaces the list must not leave it empty.
        return spawnPoints[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(spawnPoints.size())))];
    }
    bool SaleIsActive() const override { return sale; }
    // With no stocked rack the limit is 0, so even an empty shop counts as full.
    bool ShopIsFull() const override { return customersInShop >= maxCustomers; }
    float UnlockedRacksRatio() const override {
        // AddRack raises both numbers, which keeps the ratio at 1 until a test raises totalRacks:
        // 3 racks out of 6 give 0.5. A total of zero gives 0 instead of a division by zero.
        return totalRacks > 0 ? static_cast<float>(racks.size()) / static_cast<float>(totalRacks) : 0.0f;
    }
    Engine::Transform* LevelRoot() const override { return &const_cast<FixtureShop*>(this)->transform(); }
    // Unlike TakePlace this ignores claims, so a robber can be sent to the rack where a shopper is
    // already waiting.
    std::vector<ICustomerRack*> StockedRacks() override {
        std::vector<ICustomerRack*> out;
        for (auto* r : racks)
            if (r->gameObject().activeInHierarchy() && !r->IsEmpty()) out.push_back(r);
        return out;
    }
};

// The store rack's take loop, in small: one good per take interval, stopping when the rack runs out.
inline Engine::Sequence FixtureTake(FixtureRack* rack, std::vector<Engine::Ref<GameObject>> bags, float interval) {
    // Stays set through the wait after the last good, so the rack is busy for one interval per
    // good taken.
    rack->busy = true;
    for (auto& bag : bags) {
        // Checked before each bag: 2 goods and 3 bags fill two bags, and the third stays hidden.
        if (rack->items <= 0) break;
        --rack->items;
        // Runs on the step that empties the rack and so happens once per emptying, the counterpart
        // of the increment in Restock.
        if (rack->items == 0 && rack->shop) --rack->shop->maxCustomers;
        // A bag destroyed during an earlier wait is skipped, but its good has already left the
        // rack.
        if (bag) bag->SetActive(true);
        co_await Engine::WaitForSeconds{interval};
    }
    rack->busy = false;
}

inline Engine::SequenceHandle FixtureRack::StartTakeItems(std::vector<Engine::Ref<GameObject>> bags) {
    auto* gs = Brindlex::Settings::GameSettings::Instance();
    // The list is moved into the sequence, which needs its own copy because it outlives this call.
    // Without settings the interval is 0.
    return StartSequence(FixtureTake(this, std::move(bags), gs ? gs->takeItemsCooldown : 0));
}

// The store rack's robbing loop, in small: every good left into the robber's bags.
inline Engine::Sequence FixtureRob(FixtureRack* rack, Engine::Ref<Robber> robber, float interval) {
    rack->busy = true;
    while (rack->items > 0) {
        // Asked anew after every wait, since the robber may have been destroyed meanwhile; the
        // loop then ends with the remaining goods still on the rack. A robber with 3 bags can take
        // 5 goods only because he keeps offering a bag.
        GameObject* bag = robber ? robber->GetBagToEnable() : nullptr;
        if (!bag) break;
        robber->IncrementStolenBags();
        --rack->items;
        if (rack->items == 0 && rack->shop) --rack->shop->maxCustomers;
        bag->SetActive(true);
        co_await Engine::WaitForSeconds{interval};
    }
    // Reached when the loop ends by itself. Whoever stops the sequence during a wait has to clear
    // the flag through SetBusy.
    rack->busy = false;
}

inline Engine::SequenceHandle FixtureRack::StartRob(Robber& robber) {
    auto* gs = Brindlex::Settings::GameSettings::Instance();
    return StartSequence(FixtureRob(this, Engine::Ref<Robber>(&robber), gs ? gs->takeItemsCooldown : 0));
}

inline void FixtureRack::Restock(int n) {
    // Only the change from empty to stocked counts: restocking 3 and then 2 leaves 5 goods but
    // raises the limit once. The shop pointer must be set before this call, or the limit is not
    // raised.
    if (items == 0 && n > 0 && shop) ++shop->maxCustomers;
    items += n;
}

// Content used by the fixtures: quick timings, 10 per bill.
inline std::string GameSettingsJson(const std::string& extra = "") {
    // The extra text goes in right before the closing brace, so a non-empty one must begin with a
    // comma, as in , "name": 1.
    return R"({"type": "GameSettings", "autoCustomers": false, "autoCustomersWaitTime": 1.0,
        "autoCustomersWaitTimeBeforeLeave": 0.5, "takeItemsCooldown": 0.25, "happyBlendShapeValue": 80,
        "angryBlendShapeValue": 100, "moneyForMinTime": 2, "moneyForMaxTime": 10, "moneyMinTime": 0.5,
        "moneyMaxTime": 1.5, "customersSpawnRateIncreaseWhenAllRacksUnlocked": 2.0, "saleVIPSpawnDelay": 1.0, "jumpTime": 0.3, "jumpHeight": 1.0)" +
           extra + "}";
}

// Owns the world and holds plain pointers into it, which are valid only while the world and the
// objects live. Exactly one of shop and realShop is set, depending on storeShop, and that decides
// whether AddRack or AddStoreRack may be used.
struct ShopperWorld {
    // First member: reset before the world is built and after it is gone.
    BoutiqueTest::TestEnvironment env;
    std::unique_ptr<Engine::World> world = std::make_unique<Engine::World>();
    FixtureShop* shop = nullptr;
    Cashbox* desk = nullptr;
    Brindlex::Gameplay::Level* level = nullptr;
    Engine::Prefab shopperTemplate;
    std::vector<GameObject*> deskPlaces;

    // With `storeShop` the store's own Shop stands in the level instead of the fixture shop.
    Brindlex::Gameplay::Shop* realShop = nullptr;
    // Shared with the world's service, so a test can read or change the progress directly.
    std::shared_ptr<BoutiqueTest::MemoryStoreProgress> progress = std::make_shared<BoutiqueTest::MemoryStoreProgress>();

    explicit ShopperWorld(const std::string& settingsExtra = "", int64_t billValue = 10, int deskPlaceCount = 3, int dropPoints = 6,
                          bool storeShop = false) {
        // Rack and spawn point picks draw from this generator, so the seed makes a run repeatable.
        Engine::Random::initState(7);
        // The override goes in before the cached settings are dropped, so that the next load finds
        // this text.
        Engine::Resources::SetOverride("Settings/GameSettings", GameSettingsJson(settingsExtra));
        Brindlex::Settings::GameSettings::ResetInstance();
        world->setService<IStoreProgress>(progress);
        world->BeginBatch();
        // Floor x -8..22, z -17..13: spawn points, entry, racks and desk all stand on it.
        GameObject* nav = world->CreateGameObject("Nav");
        nav->AddComponent<Engine::NavMeshSurface>();
        GameObject* floor = world->CreateGameObject("Floor");
        floor->transform().setPosition({7, 0, -2});
        auto* f = floor->AddComponent<Engine::Floor>();
        f->size = {30, 0.1f, 30};
        // Half the thickness of 0.1 below the origin, which puts the walkable top at exactly y =
        // 0.
        f->center = {0, -0.05f, 0};
        GameObject* levelObj = world->CreateGameObject("Level");
        level = levelObj->AddComponent<Brindlex::Gameplay::Level>();
        level->moneyAmountPerObject = billValue;
        GameObject* shopObj = world->CreateGameObject("Shop", &levelObj->transform());
        if (storeShop) {
            realShop = shopObj->AddComponent<Brindlex::Gameplay::Shop>();
            GameObject* entry = world->CreateGameObject("Entry", &shopObj->transform());
            GameObject* street = world->CreateGameObject("Street", &shopObj->transform());
            street->transform().setPosition({0, 0, -10});
            realShop->entry.reset(entry);
            realShop->spawnPoints.emplace_back(street);
        } else {
            shop = shopObj->AddComponent<FixtureShop>();
        }
        GameObject* deskObj = world->CreateGameObject("Cashbox", &levelObj->transform());
        deskObj->transform().setPosition({5, 0, 5});
        desk = deskObj->AddComponent<Cashbox>();
        for (int i = 0; i < deskPlaceCount; ++i) {
            GameObject* p = world->CreateGameObject("Place " + std::to_string(i), &deskObj->transform());
            // The places stand in a row one unit in front of the desk: x is 5, 6 and 7 for the
            // usual three.
            p->transform().setPosition({5.0f + static_cast<float>(i), 0, 4});
            desk->customerSpots.emplace_back(p);
            deskPlaces.push_back(p);
        }
        GameObject* drops = world->CreateGameObject("Drops", &deskObj->transform());
        for (int i = 0; i < dropPoints; ++i) {
            GameObject* d = world->CreateGameObject("Drop " + std::to_string(i), &drops->transform());
            d->transform().setPosition({5, 1.0f + 0.1f * static_cast<float>(i), 6});
        }
        desk->moneyDropPointsRoot.reset(drops);
        GameObject* karenLine = world->CreateGameObject("KarenLine", &deskObj->transform());
        // The test for the crowded scene line counts on exactly three spots.
        for (int i = 0; i < 3; ++i) world->CreateGameObject("Spot " + std::to_string(i), &karenLine->transform());
        desk->karensQueueSpotsParent.reset(karenLine);
        world->EndBatch();

        // The navigation mesh builds on the first frame; a store shop first gets its racks (see Open).
        if (!storeShop) Open();
        shopperTemplate = MakeShopperTemplate<Customer>("Shopper");
    }
    // Members are destroyed in reverse order, which would take progress and the template away
    // before the world. Resetting it here lets its objects shut down while those still exist.
    ~ShopperWorld() { world.reset(); }

    // Runs the single frame that builds the mesh. With a store shop the test calls this itself,
    // after AddStoreRack, so that the racks are standing when the mesh is built.
    void Open() {
        world->Step(1.0f / 60.0f);
        EXPECT_TRUE(Engine::NavMesh::Of(*world).isBuilt());
    }

    // Works for any C with the mover, customerAnimator, skins and bags members of Customer, such
    // as Karen. The result is a template; shoppers come from SpawnFrom with the same type.
    template <class C> Engine::Prefab MakeShopperTemplate(const std::string& name, int bagCount = 3) {
        world->BeginTemplate();
        GameObject* root = world->CreateGameObject(name);
        auto* agent = root->AddComponent<Engine::NavAgent>();
        agent->speed = 4;
        agent->endReachedDistance = 0.05f;
        auto* anim = root->AddComponent<CustomerAnimator>();
        auto* mover = root->AddComponent<CharacterMover>();
        auto* customer = root->AddComponent<C>();
        customer->mover.reset(mover);
        customer->customerAnimator.reset(anim);
        // Two skins, each with its own animator and face, so that there is a real choice of body.
        for (int s = 0; s < 2; ++s) {
            GameObject* body = world->CreateGameObject("Body " + std::to_string(s), &root->transform());
            body->AddComponent<Engine::Animator>();
            GameObject* faceObj = world->CreateGameObject("Face", &body->transform());
            faceObj->AddComponent<BlendShapeWeights>();
            faceObj->AddComponent<FacialExpressions>();
            customer->skins.emplace_back(body);
        }
        for (int b = 0; b < bagCount; ++b) customer->bags.emplace_back(world->CreateGameObject("Bag " + std::to_string(b), &root->transform()));
        world->EndTemplate();
        return Engine::Prefab{name, Engine::Ref<GameObject>(root)};
    }

    // A money pickup template (the VIP's tip, the robber's pile).
    Engine::Prefab MakeTipsTemplate(const std::string& name = "Tip") {
        world->BeginTemplate();
        GameObject* root = world->CreateGameObject(name);
        auto* sphere = root->AddComponent<Engine::SphereCollider>();
        sphere->radius = 0.4f;
        // A trigger reports overlaps without blocking, so characters can walk through the pickup.
        sphere->isTrigger = true;
        root->AddComponent<Tips>();
        world->EndTemplate();
        return Engine::Prefab{name, Engine::Ref<GameObject>(root)};
    }

    // A robber of `bagCount` bags, the given speeds and detection range, dropping `pile`.
    Engine::Prefab MakeRobberTemplate(Engine::Prefab pile, int bagCount = 3, float detectRange = 2.0f) {
        world->BeginTemplate();
        GameObject* root = world->CreateGameObject("Robber");
        auto* agent = root->AddComponent<Engine::NavAgent>();
        agent->speed = 3;
        agent->endReachedDistance = 0.05f;
        auto* anim = root->AddComponent<RobberAnimator>();
        GameObject* body = world->CreateGameObject("Body", &root->transform());
        anim->SetAnimator(body->AddComponent<Engine::Animator>());
        auto* mover = root->AddComponent<CharacterMover>();
        auto* robber = root->AddComponent<Robber>();
        robber->mover.reset(mover);
        robber->robberAnimator.reset(anim);
        robber->sneakSpeed = 3;
        robber->runSpeed = 6;
        robber->playerDetectRange = detectRange;
        // Two bags fill the first hand and the third needs the other, which is how the robber test
        // gets 1 and then 2 busy hands.
        robber->bagsInOneHandCount = 2;
        // The test of a caught robber watches for 0.9 seconds that nothing moves; a pause shorter
        // than that would break it.
        robber->delayOnCatch = 1.0f;
        robber->delayBeforeMoneyDrop = 0.5f;
        robber->moneyDropPrefab = pile;
        for (int b = 0; b < bagCount; ++b) robber->bags.emplace_back(world->CreateGameObject("Bag " + std::to_string(b), &root->transform()));
        world->EndTemplate();
        return Engine::Prefab{"Robber", Engine::Ref<GameObject>(root)};
    }

    // The player character standing at `at` (nothing else of the player is needed here).
    PlayerCharacter* AddPlayer(Vector3 at) {
        GameObject* g = world->CreateGameObject("Player");
        // Placed before the component is added, so the player never exists at the origin, close to
        // the entry.
        g->transform().setPosition(at);
        return g->AddComponent<PlayerCharacter>();
    }

    // The prefab must still hold its object. Returns null when the copy has no T on its root. The
    // copy is placed after it has been created, under the level.
    template <class T> T* SpawnFrom(const Engine::Prefab& prefab, Vector3 at = {0, 0, -10}) {
        GameObject* g = world->Instantiate(*prefab.get(), &level->transform());
        g->transform().setPosition(at);
        return g->GetComponent<T>();
    }

    // A store rack of `slots` goods at `at`, its shopper spot one unit in front.
    Brindlex::Gameplay::Rack* AddStoreRack(const std::string& name, Vector3 at, int slots) {
        // Needs a world made with storeShop, since the rack is parented to realShop.
        world->BeginBatch();
        GameObject* g = world->CreateGameObject(name, &realShop->transform());
        g->transform().setPosition(at);
        GameObject* items = world->CreateGameObject("Items", &g->transform());
        // The number of slot objects is the rack's capacity; they carry no goods themselves.
        for (int i = 0; i < slots; ++i) world->CreateGameObject("Slot" + std::to_string(i), &items->transform());
        GameObject* visual = world->CreateGameObject("Visual", &g->transform());
        GameObject* spot = world->CreateGameObject("Spot", &g->transform());
        spot->transform().setPosition(at + Vector3(0, 0, -1));
        auto* rack = g->AddComponent<Brindlex::Gameplay::Rack>();
        rack->itemsRoots = {items};
        rack->scaleRoot = visual;
        rack->customerSpots = {spot};
        world->EndBatch();
        return rack;
    }

    // Needs the fixture shop. May be called in the middle of a test: with the other racks claimed
    // or empty, a newly added one decides where the next shopper goes.
    FixtureRack* AddRack(const std::string& name, Vector3 at, int items) {
        world->BeginBatch();
        GameObject* r = world->CreateGameObject(name, &shop->transform());
        r->transform().setPosition(at);
        auto* rack = r->AddComponent<FixtureRack>();
        GameObject* spot = world->CreateGameObject(name + " spot", &r->transform());
        // A rack at (4, 0, 4) has its shopper standing at (4, 0, 3).
        spot->transform().setPosition(at + Vector3(0, 0, -1));
        rack->spot.reset(spot);
        rack->shop = shop;
        world->EndBatch();
        shop->racks.push_back(rack);
        ++shop->totalRacks;
        // Comes after the shop pointer is set, so that a stocked rack raises maxCustomers. With 0
        // items it is listed but adds nothing to the limit.
        rack->Restock(items);
        return rack;
    }

    // A grade ladder for the shopper upgrades: speed 4, `bags` bags, `cash` per bag.
    void SetUpgrades(float bags, float cash, float speed = 4) {
        // Replaces the whole ladder. Each list has a single grade, so the values do not depend on
        // progress: 1 bag at 10 cash makes every ordinary shopper worth 10, and four of them leave
        // 40 at the desk.
        auto up = std::make_shared<Brindlex::Settings::LevelUpgrades>();
        up->customersSpeed = {{0, speed, false}};
        up->customersBagsCapacity = {{0, bags, false}};
        up->customersCash = {{0, cash, false}};
        up->customersBagsCapacityProbability = {100};
        // A chance of zero keeps VIPs from turning up by chance.
        up->vipChance = {{0, 0, false}};
        ShopperServices::Of(*world).upgrades = up;
    }

    Customer* Spawn(Vector3 at = {0, 0, -10}) {
        GameObject* g = world->Instantiate(*shopperTemplate.get(), &level->transform());
        g->transform().setPosition(at);
        return g->GetComponent<Customer>();
    }

    void Step(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }
    // Rounds to the nearest frame, because 0.2 / (1/60) may come out just under 12 and plain
    // truncation would lose a frame.
    void RunFor(float seconds, float dt = 1.0f / 60.0f) { Step(static_cast<int>(seconds / dt + 0.5f), dt); }
    // Steps until `cond` holds; false after `maxSeconds`.
    template <class F> bool RunUntil(F cond, float maxSeconds, float dt = 1.0f / 60.0f) {
        // The condition is tested before each step, so one that already holds costs no frame. The
        // limit is simulated time: 30 seconds are about 1800 steps, however fast they run.
        for (int i = 0; i < static_cast<int>(maxSeconds / dt); ++i) {
            if (cond()) return true;
            world->Step(dt);
        }
        // One last look, for a condition that came true in the final step.
        return cond();
    }
    size_t LiveShoppers() const { return world->FindObjectsOfType<Customer>().size(); }
    double Now() const { return world->time().time; }
};

} // namespace Brindlex::Gameplay::shoppers_test
