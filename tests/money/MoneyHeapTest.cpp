// Money heaps on the store floor: collected once by walking in, the whole worth
// credited at once, remembered in the progress file, never shown again.
#include <gtest/gtest.h>

#include "progression/PurchaseServices.h"

#include <memory>
#include <string>
#include <vector>

#include "../progression/ProgressTestWorld.h"
#include "../store/StoreFixture.h"
#include "money/MoneyCollectable.h"
#include "money/MoneyHeap.h"
#include "money/PlayerMoney.h"
#include "platform/core/Content.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/FlyObject.h"
#include "player/PlayerCharacter.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/PlayerProgressManager.h"
#include "progression/ProgressSerializer.h"
#include "services/RemoteConfigLoader.h"

namespace MoneyHeapTests {

using Brindlex::Gameplay::MoneyCollectable;
using Brindlex::Gameplay::MoneyHeap;
using Brindlex::Gameplay::PlayerMoney;
using Brindlex::System::Progression::PlayerProgressManager;

// Counts light impacts and ignores other pulses, so a test can tell how many steps of a collection
// gave feedback.
struct HeapPulseCounter : Engine::HapticsBackend {
    int light = 0;
    void Pulse(Engine::HapticPulse p) override { light += p == Engine::HapticPulse::LightImpact; }
};

// Each test calls Open, adds its heaps, calls Ready and then Step(1), in that order: components
// wake in Ready, and the heaps read their settings and the saved names in that first step. After
// that, moving the player with WalkTo and stepping is what triggers a collection.
class MoneyHeapTest : public BoutiqueTest::StoreFixture {
protected:
    ProgressTest::TempDataFolder folder;
    PlayerProgressManager* manager = nullptr;
    Engine::GameObject* player = nullptr;
    PlayerMoney* wallet = nullptr;
    // Shared with the haptics backend slot, so the test can read the count while the engine sends
    // pulses to it.
    std::shared_ptr<HeapPulseCounter> pulses = std::make_shared<HeapPulseCounter>();

    void SetUp() override {
        StoreFixture::SetUp();
        Engine::Haptics::SetBackend(pulses);  // the test environment puts the null one back
    }
    // A fresh store with the given stock collection time, a progress file holding
    // `savedHeaps`, and the player standing away from everything. Leaves a batch open:
    // the test adds its heaps and calls Ready().
    void Open(float stockCollectMoneyTime, const std::vector<std::string>& savedHeaps = {}) {
        std::string settings = DefaultSettings();
        // Position 1 is just behind the opening brace of the settings text, so the new key becomes
        // the first entry and needs the trailing comma.
        settings.insert(1, "\"stockCollectMoneyTime\": " + std::to_string(stockCollectMoneyTime) + ", ");
        Boot(settings);
        // The folder lives as long as the test, which may call Open several times; a file or
        // backup from the previous round would bring back its money and collected heaps.
        std::filesystem::remove(folder.progress());
        std::filesystem::remove(folder.backup());
        world->BeginBatch();
        manager = Make("PlayerProgressManager")->AddComponent<PlayerProgressManager>();
        // Kept aside until Ready, because the manager loads its file on waking and would replace
        // names written now.
        savedHeaps_ = savedHeaps;
        player = Make("Player", nullptr, {0, 0, -10});
        player->setLayer(10);
        player->AddComponent<Engine::Rigidbody>()->isKinematic = true;
        auto* body = player->AddComponent<Engine::CapsuleCollider>();
        body->radius = 0.3f;
        body->height = 1.8f;
        // Half the height of 1.8, so the capsule stands with its foot on the floor.
        body->center = {0, 0.9f, 0};
        wallet = player->AddComponent<PlayerMoney>();
        player->AddComponent<Brindlex::Gameplay::PlayerCharacter>();
    }
    // Everything wakes (the manager loads its empty file); the heaps start at the next step.
    void Ready() {
        world->EndBatch();
        manager->GetCollectedMoneyHeapsNameArray() = savedHeaps_;
    }
    // Builds a heap whose trigger is a one metre cube resting on the floor, with the bills under a
    // separate root. The root and the total are set while the batch is open, before the heap
    // wakes. The total is given unscaled; the heap multiplies it for the store when it starts.
    MoneyHeap* MakeHeap(const std::string& name, Engine::Vector3 pos, int bills, int64_t total) {
        auto* g = Make(name, nullptr, pos);
        auto* box = g->AddComponent<Engine::BoxCollider>();
        box->size = {1, 1, 1};
        box->center = {0, 0.5f, 0};
        box->isTrigger = true;
        auto* root = Make("Money", g);
        for (int i = 0; i < bills; ++i) Make("Bill " + std::to_string(i), root, {0.05f * static_cast<float>(i), 0.03f, 0})->AddComponent<MoneyCollectable>();
        auto* heap = g->AddComponent<MoneyHeap>();
        heap->moneyRoot = root;
        heap->totalAmount = total;
        return heap;
    }
    void WalkTo(const Engine::Vector3& p) { player->transform().setPosition(p); }
    // Bills that have left the heap: flying away or already gone.
    static int BillsSentAway(const std::vector<Engine::Ref<Engine::GameObject>>& bills) {
        int n = 0;
        // The dead reference is tested first, since a destroyed bill has no component to ask for.
        for (auto& b : bills) n += !b || b->GetComponent<Brindlex::Gameplay::FlyObject>() != nullptr;
        return n;
    }
    // Takes references to the root's children without looking at their active flag. Call it before
    // the collection begins, because bills leave the heap as they are sent off.
    static std::vector<Engine::Ref<Engine::GameObject>> BillsOf(MoneyHeap& heap) {
        std::vector<Engine::Ref<Engine::GameObject>> out;
        for (auto* c : heap.moneyRoot->transform().children()) out.emplace_back(&c->gameObject());
        return out;
    }
    std::vector<std::string> savedHeaps_;
    // Reads the real file back, so a test sees what was written and not just what the manager
    // holds in memory.
    Brindlex::System::Progression::PlayerProgress OnDisk() const {
        return Brindlex::System::Progression::ProgressSerializer::Parse(ProgressTest::ReadFile(folder.progress()));
    }
};

TEST_F(MoneyHeapTest, WalkingInCreditsTheScaledTotalAtOnceRemembersTheHeapAndPaysOnlyOnce) {
    Open(/*stockCollectMoneyTime*/ 1.0f);
    Brindlex::System::PlayerPrefsHolder::SetIntKey(Brindlex::System::PlayerPrefsType::Level, 1);  // the second store
    Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.noAutoFS = true;
    int interstitials = 0;
    Brindlex::System::Progression::PurchaseServices::Of(*world).interstitialOnTrigger = [&] { ++interstitials; };
    MoneyHeap* heap = MakeHeap("Heap A", {4, 0, 0}, 3, 25);
    Make("Dropped bill", heap->moneyRoot.get())->SetActive(false);  // not part of the heap
    // A second collider on the player: both open their pairs with the heap in one step.
    auto* hand = Make("Hand", player, {0, 1, 0.3f});
    hand->AddComponent<Engine::SphereCollider>()->radius = 0.2f;
    Ready();
    Step(1);
    // 25 * 10: level index 1 scales by ten to the power one.
    EXPECT_EQ(heap->totalAmount, 250) << "scaled to the store at start";
    ASSERT_EQ(heap->moneyStack.size(), 3u) << "the active children only";
    const auto bills = BillsOf(*heap);

    WalkTo({4, 0, 0});
    Step(1);
    ASSERT_TRUE(heap->IsCollectingMoney());
    EXPECT_EQ(wallet->Money(), 250) << "the total at once, not per bill";
    EXPECT_EQ(heap->objectsPerTick, 1) << "1 s is far longer than three physics steps";
    EXPECT_FALSE(heap->selfCollider->enabled());
    EXPECT_EQ(manager->GetCollectedMoneyHeapsNameArray(), (std::vector<std::string>{"Heap A"}));
    auto saved = OnDisk();
    // The progress is filed under the level index, which was set to 1 above.
    EXPECT_EQ(saved.LevelsProgress.at(1).CollectedMoneyHeaps, (std::vector<std::string>{"Heap A"}));
    EXPECT_EQ(saved.Money, 250) << "the credit is in the same write";
    EXPECT_EQ(interstitials, 1);

    for (int left = 1; left <= 3; ++left) {
        Step(1);
        EXPECT_EQ(heap->moneyStack.size(), static_cast<size_t>(3 - left));
        EXPECT_EQ(BillsSentAway(bills), left) << "one bill per physics step";
    }
    Step(1);
    EXPECT_FALSE(heap->IsCollectingMoney());
    // One more than the number of bills: three steps send a bill, and one further step of the
    // collection pulses too.
    EXPECT_EQ(pulses->light, 4) << "a light pulse each step of the collection";

    Engine::ScopedLogCapture log;
    // Calls the collection directly, past the disabled trigger, so the heap's own guard is tested
    // as well as the walk back in below.
    heap->CollectBy(*player->GetComponent<Brindlex::Gameplay::PlayerCharacter>());
    WalkTo({0, 0, -10});
    Step(5);
    WalkTo({4, 0, 0});
    Step(5);
    EXPECT_EQ(wallet->Money(), 250) << "never paid twice";
    EXPECT_EQ(log.sink().count(Engine::LogLevel::Error), 0) << "the name is not saved twice";
    EXPECT_EQ(interstitials, 1);

    // Taken while the heap is alive; the plain heap pointer must not be used once the object is
    // removed.
    Engine::Ref<Engine::GameObject> heapObject(&heap->gameObject());
    // With the ten steps above this makes 140 * 0.02 = 2.8 s, and the next 15 steps bring it to
    // 3.1 s, so the two checks lie on either side of the 3 s delay.
    Step(130);  // 2.8 s after the heap ran out
    EXPECT_TRUE(heapObject);
    Step(15);
    EXPECT_FALSE(heapObject) << "removed 3 s after the last bill";
}

TEST_F(MoneyHeapTest, AHeapSavedAsCollectedIsHiddenAtStartWhateverItsLetterCase) {
    // Whole names are compared without regard to case: "hEAP a" hides "Heap A" but, being only its
    // beginning, leaves "Heap AB" in place.
    Open(1.0f, {"hEAP a", "HEAP", "Corner heap"});
    MoneyHeap* a = MakeHeap("Heap A", {4, 0, 0}, 2, 10);
    MoneyHeap* longer = MakeHeap("Heap AB", {6, 0, 0}, 2, 10);
    MoneyHeap* corner = MakeHeap("CORNER HEAP", {8, 0, 0}, 2, 10);
    Ready();
    Step(1);
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_FALSE(corner->gameObject().activeSelf());
    EXPECT_TRUE(longer->gameObject().activeSelf()) << "a saved \"HEAP\" or \"Heap A\" is not \"Heap AB\"";
    WalkTo({4, 0, 0});
    Step(3);
    EXPECT_EQ(wallet->Money(), 0) << "a hidden heap pays nothing";
}

TEST_F(MoneyHeapTest, BillsPerStepFollowTheStockCollectionTimeAndOnlyOneFliesEachStep) {
    struct Case { int bills; float collectTime; int perStep; };
    const Case cases[] = {
        {50, 0.5f, 2},   // 50 steps of bills in 0.5 s: two a step
        {125, 1.0f, 2},  // 2.5 rounds to the even 2
        {12, 0.0f, 12},  // no time to spread over: the whole heap in one step, no division by zero
        {12, -1.0f, 12},
    };
    for (const auto& c : cases) {
        // Every case gets a new world, player and wallet, so the sum checked at the end comes from
        // this heap alone.
        Open(c.collectTime);
        MoneyHeap* heap = MakeHeap("Heap", {4, 0, 0}, c.bills, 60);
        Ready();
        Step(1);
        const auto bills = BillsOf(*heap);
        WalkTo({4, 0, 0});
        Step(1);
        EXPECT_EQ(heap->objectsPerTick, c.perStep) << c.bills << " bills in " << c.collectTime << " s";
        Step(1);
        EXPECT_EQ(heap->moneyStack.size(), static_cast<size_t>(c.bills - c.perStep)) << c.bills;
        // The stack shrinks by the full number per step while a single bill gets a flight, so the
        // stack size and the count of flying bills differ when several go per step.
        EXPECT_EQ(BillsSentAway(bills), 1) << "the other bills of the step stay in the heap";
        // Rounded up: 125 bills at two a step need (125 + 1) / 2 = 63 steps. One step has already
        // run, so stepping this many more also covers the step in which the routine ends.
        const int steps = (c.bills + c.perStep - 1) / c.perStep;
        Step(steps);
        EXPECT_FALSE(heap->IsCollectingMoney()) << c.bills;
        EXPECT_EQ(wallet->Money(), 60);
    }
}

TEST_F(MoneyHeapTest, ANegativeWorthIsCollectedAsNothing) {
    Open(1.0f);
    MoneyHeap* heap = MakeHeap("Heap", {4, 0, 0}, 2, -40);
    Ready();
    // Set up before the step, since the warning is logged when the heap starts and not when it
    // wakes.
    Engine::ScopedLogCapture log;
    Step(1);
    EXPECT_EQ(heap->totalAmount, 0);
    EXPECT_TRUE(log.sink().contains("totalAmount -40 is negative", Engine::LogLevel::Warning));
    // Gives the wallet something to lose: a negative credit would show as less than 500.
    wallet->AddMoney(500, 0);
    WalkTo({4, 0, 0});
    Step(1);
    // A heap worth nothing still counts as collected.
    EXPECT_TRUE(heap->IsCollected());
    EXPECT_EQ(wallet->Money(), 500) << "the wallet loses nothing";
}

TEST_F(MoneyHeapTest, TheShippedHeapPaysItsTotalSendsEveryBillAndStopsItsSparkle) {
    // Points the loader at the content in the source tree, so the heap under test is the real
    // template and not one built by MakeHeap. The root is a global setting and is put back at the
    // end.
    Engine::Resources::SetRoot(std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "content");
    Open(0.6f);
    Ready();
    const Engine::Prefab prefab = Engine::SceneLoader::GetTemplate(*world, "MoneyHeap");
    ASSERT_TRUE(prefab);
    // Read from the template, which has not been started and so still holds the unscaled total. At
    // level index 0 the factor is one, so the payment must equal this number.
    const int64_t written = prefab.get()->GetComponent<MoneyHeap>()->totalAmount;
    auto* g = world->Instantiate(*prefab.get());
    // The move comes before the first step, so the heap is already in its place when it starts.
    g->transform().setPosition({4, 0, 0});
    auto* heap = g->GetComponent<MoneyHeap>();
    Step(1);
    const size_t billCount = heap->moneyStack.size();
    EXPECT_GE(billCount, 8u);
    EXPECT_LE(billCount, 12u);
    auto* sparkle = g->GetComponentInChildren<Engine::ParticleSystem>();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(sparkle->isEmitting());
    WalkTo({4, 0, 0});
    // One step to touch the trigger, one per bill and one for the routine to end. At most 12 bills
    // take 0.24 s, less than the 0.6 s allowed, so they go one per step.
    Step(static_cast<int>(billCount) + 2);
    EXPECT_EQ(wallet->Money(), written);
    EXPECT_TRUE(heap->moneyStack.empty());
    EXPECT_FALSE(heap->IsCollectingMoney());
    EXPECT_FALSE(sparkle->isEmitting());
    Engine::Resources::SetRoot("content");
}

} // namespace MoneyHeapTests
