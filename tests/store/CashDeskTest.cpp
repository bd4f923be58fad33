// What the player sees and feels at the cash desk: the money label over the pile,
// a light pulse per collection step, the reach volumes before and after a cashier
// is hired, the close-up camera, and the ad asked for at a collection.
#include <gtest/gtest.h>

#include "progression/PurchaseServices.h"

#include <memory>

#include "StoreScene.h"
#include "characters/Cashbox.h"
#include "frame/CameraController.h"
#include "frame/Level.h"
#include "money/MoneyCollectable.h"
#include "money/PlayerMoney.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/WorldLabel.h"
#include "player/PlayerCharacter.h"
#include "services/RemoteConfigLoader.h"
#include "store/InteractiveReach.h"
#include "store/InterstitialOnTrigger.h"

namespace {

using namespace Brindlex::Gameplay;

// Counts light pulses and ignores the other kinds. The comparison yields 0 or 1, which is added to
// the total.
struct LightPulseCounter : Engine::HapticsBackend {
    int light = 0;
    void Pulse(Engine::HapticPulse p) override { light += p == Engine::HapticPulse::LightImpact; }
};

// Builds a desk by hand in a small scene. The usual order is a batch with MakeDesk and the
// walkers, then MakeBillTemplate, then a step; only after that can the pile be filled with
// Restore, because it needs `bill`.
class CashDeskTest : public BoutiqueTest::StoreScene {
protected:
    std::shared_ptr<LightPulseCounter> pulses = std::make_shared<LightPulseCounter>();
    // Empty until MakeBillTemplate has run. It points at a template of the current world, so a
    // test that boots again has to make it again.
    Engine::Prefab bill;

    void SetUp() override {
        StoreScene::SetUp();
        Engine::Haptics::SetBackend(pulses);  // the test environment puts the null one back
    }
    // A body that tests move by setting its position. The rigidbody is kinematic, so gravity and
    // collisions do not shift it between steps. With `player` false it has the same shape but no
    // player components, which lets a test tell the two apart.
    Engine::GameObject* MakeWalker(const std::string& name, Engine::Vector3 pos, bool player) {
        auto* g = Make(name, nullptr, pos);
        g->AddComponent<Engine::Rigidbody>()->isKinematic = true;
        auto* c = g->AddComponent<Engine::CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.8f;
        // Half the height, so the capsule stands with its feet at the object's position.
        c->center = {0, 0.9f, 0};
        if (player) {
            g->AddComponent<PlayerMoney>();
            g->AddComponent<PlayerCharacter>();
        }
        return g;
    }
    // The centre is raised by half the height, so the box rests on the floor of its object instead
    // of sinking halfway into it.
    Engine::BoxCollider* Box(Engine::GameObject* g, Engine::Vector3 size, bool trigger) {
        auto* b = g->AddComponent<Engine::BoxCollider>();
        b->size = size;
        b->center = {0, size.y / 2, 0};
        b->isTrigger = trigger;
        return b;
    }
    // Bills worth 25; a desk at (0, 0, 3) with four drop points, a label over
    // them and its own trigger volume as the place where the player serves.
    Cashbox* MakeDesk() {
        // The level carries the worth of one bill, which the desk's pile needs to turn an amount
        // of money into a number of bills.
        Make("Level")->AddComponent<Level>()->moneyAmountPerObject = 25;
        MakeShop();
        auto* deskObject = Make("Cashbox", nullptr, {0, 0, 3});
        auto* drops = Make("Drops", deskObject);
        // The number of points limits how many bills the pile can show: four, or 100 in money at
        // 25 each.
        for (int i = 0; i < 4; ++i) Make("D" + std::to_string(i), drops, {0.2f * static_cast<float>(i), 1, 0});
        auto* desk = deskObject->AddComponent<Cashbox>();
        desk->moneyDropPointsRoot = drops;
        desk->costLabel = Make("Label", deskObject, {0, 1.7f, 0})->AddComponent<Engine::WorldLabel>();
        // The trigger sits on the desk object itself, while the cashier's volume in the hiring
        // test sits on a child. That is what lets the test look for the first one alone after it
        // is removed.
        desk->defaultCollider = Box(deskObject, {1, 1, 2}, true);
        return desk;
    }
    void MakeBillTemplate() {
        world->BeginTemplate();
        auto* t = Make("Bill");
        // A short jump, so that collected bills are done well within the steps a test runs.
        t->AddComponent<MoneyCollectable>()->jumpDuration = 0.2f;
        world->EndTemplate();
        bill = Engine::Prefab{"Bill", t};
    }
};

TEST_F(CashDeskTest, TheLabelShowsThePilesMoneyAndEveryCollectionStepPulsesOnce) {
    world->BeginBatch();
    Cashbox* desk = MakeDesk();
    // Parked 20 units away, far outside the desk's trigger, so that a collection starts only when
    // the test asks for it.
    MakeWalker("Walker", {0, 0, -20}, true);
    world->EndBatch();
    MakeBillTemplate();
    Step(1);
    EXPECT_EQ(desk->costLabel->text, "0");
    // 130 saved shows as the four bills that fit, 4 × 25.
    desk->moneyPile->Restore(130, bill);
    Step(1);
    EXPECT_EQ(desk->costLabel->text, "100");
    EXPECT_EQ(desk->CostLabelText(), "100");
    EXPECT_EQ(pulses->light, 0) << "nothing collected yet";

    // Called directly in place of walking the player up, which fixes the frame in which the
    // collection begins.
    desk->PerformPlayerActionWhenReached();
    int stepsTakingBills = 0;
    for (int i = 0; i < 50; ++i) {
        const int before = desk->MoneyCount();
        Step(1, 0.02f);  // one physics step per frame
        // Adds one for a step in which the count fell, however many bills went. If two bills left
        // in one step the total would be below 4, so the check for 4 also proves that they go one
        // at a time.
        stepsTakingBills += desk->MoneyCount() < before;
    }
    EXPECT_EQ(stepsTakingBills, 4) << "one bill a step: 4 × 0.02 s is well inside the 0.5 s collection time";
    // Compared with the counted steps, not with a fixed number: a pulse belongs to a step that
    // takes bills, and the idle steps after the pile is empty must add none.
    EXPECT_EQ(pulses->light, stepsTakingBills);
    EXPECT_EQ(desk->costLabel->text, "0");
}

TEST_F(CashDeskTest, HiringACashierHandsTheDeskToTheCashiersVolume) {
    world->BeginBatch();
    Cashbox* desk = MakeDesk();
    // Two units in front of the desk. The box made on it reaches 0.7 to either side, so the small
    // sphere used further down lies well inside.
    auto* reach = Make("Cashier Reach", &desk->gameObject(), {0, 0, -2});
    auto* reachBox = Box(reach, {1.4f, 1.2f, 1.4f}, true);
    // This component is what a reach check finds on the child object. It passes the player's
    // action on to the desk it belongs to.
    reach->AddComponent<InteractiveReach>();
    desk->colliderWithCashier = reachBox;
    auto* karenReach = Make("Karen Reach", &desk->gameObject(), {3, 0, 0});
    desk->karenCollider = Box(karenReach, {1, 1, 1}, true);
    MakeWalker("Walker", {0, 0, -20}, true);
    world->EndBatch();
    MakeBillTemplate();
    Step(1);
    ASSERT_TRUE(desk->defaultCollider);
    EXPECT_TRUE(desk->defaultCollider->enabled());
    EXPECT_FALSE(reachBox->enabled()) << "no cashier yet";
    EXPECT_FALSE(desk->karenCollider->enabled());
    // The scene's own volume is on only between these two calls. They run before the hiring so
    // that they cannot be confused with the switch of volumes there.
    desk->StartKarenScene();
    EXPECT_TRUE(desk->karenCollider->enabled());
    desk->CalmDownKaren();
    EXPECT_FALSE(desk->karenCollider->enabled());

    desk->ActivateCashier();
    EXPECT_FALSE(desk->defaultCollider) << "the cashier stands where the player served";
    // The component is removed, not just switched off. The boxes for the cashier and the scene are
    // on child objects, which GetComponent does not search.
    EXPECT_EQ(desk->gameObject().GetComponent<Engine::BoxCollider>(), nullptr);
    EXPECT_TRUE(reachBox->enabled());

    // The player's reach check finds the cashier's volume, and it acts for the desk.
    desk->moneyPile->Restore(50, bill);
    Step(1);
    InteractiveObject* found = nullptr;
    for (auto* c : Engine::Physics::OverlapSphere(reach->transform().position(), 0.2f))
        if (auto* io = c->gameObject().GetComponent<InteractiveObject>()) found = io;
    ASSERT_NE(found, nullptr);
    // What the player reaches is a separate object standing in for the desk, so the effect has to
    // be read from the desk itself.
    EXPECT_NE(found, desk);
    found->PerformPlayerActionWhenReached();
    EXPECT_TRUE(desk->moneyPile->isCollectingMoney);
    // No step has run since the action, so the amount drops to zero as the collection starts,
    // while the collecting flag is still set.
    EXPECT_EQ(desk->MoneyAmount(), 0);
}

TEST_F(CashDeskTest, TheCloseUpIsLiveWhileThePlayerStandsAtTheDeskWhenTheSwitchIsOn) {
    // With a camera controller in the store the close-up goes through it: it is
    // the controller's current shot at the desk, and leaving comes back to the
    // character camera (which was switched off meanwhile).
    struct Case { bool remoteSwitch; bool liveInside; bool controller; };
    // All four combinations of the switch and the controller. The controller must not change
    // whether the close-up is live, only which object does the switching.
    for (Case c : {Case{false, false, false}, Case{true, true, false}, Case{false, false, true}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << (c.remoteSwitch ? "cashierCamera on" : "cashierCamera off")
                                        << (c.controller ? ", with a camera controller" : ", no controller"));
        Boot(DefaultSettings());
        // Set after Boot and before the scene is made. The settings are static, so the value would
        // otherwise carry over from the previous case.
        Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.cashierCamera = c.remoteSwitch;
        world->BeginBatch();
        Cashbox* desk = MakeDesk();
        auto* shot = Make("Close-up", &desk->gameObject(), {0, 5, -4})->AddComponent<Engine::VirtualCamera>();
        desk->cashierCamera = shot;
        auto* player = MakeWalker("Walker", {0, 0, -20}, true);
        auto* shopper = MakeWalker("Shopper", {10, 0, -20}, false);
        Engine::VirtualCamera* follow = nullptr;
        CameraController* controller = nullptr;
        if (c.controller) {
            follow = Make("Follow Camera")->AddComponent<Engine::VirtualCamera>();
            controller = Make("Camera Controller")->AddComponent<CameraController>();
            // The camera the controller falls back to when no other shot is asked for. Without one
            // there would be nothing to return to when the player leaves.
            controller->defaultVCam.reset(follow);
        }
        world->EndBatch();
        Step(2);
        EXPECT_FALSE(shot->enabled()) << "not live while the player is away";
        // The shopper stays at the desk for the rest of the case. When the player leaves later,
        // the close-up must go off although somebody is still inside the trigger.
        shopper->transform().setPosition({0, 0, 3});
        Step(3);
        EXPECT_FALSE(shot->enabled()) << "a shopper at the desk is not the player";
        player->transform().setPosition({0.2f, 0, 3});
        Step(3);
        EXPECT_TRUE(desk->PlayerAtDesk());
        EXPECT_EQ(shot->enabled(), c.liveInside);
        if (controller) {
            // With the switch off the controller stays on the follow camera even at the desk, so
            // exactly one of the two shots is enabled in either case.
            EXPECT_EQ(controller->CurrentCamera(), c.liveInside ? shot : follow);
            EXPECT_EQ(follow->enabled(), !c.liveInside);
        }
        player->transform().setPosition({0, 0, -20});
        Step(3);
        // Tracked whether or not the remote switch is on; the switch decides only about the
        // camera.
        EXPECT_FALSE(desk->PlayerAtDesk());
        EXPECT_FALSE(shot->enabled());
        if (controller) {
            EXPECT_EQ(controller->CurrentCamera(), follow);
            EXPECT_TRUE(follow->enabled()) << "back on the character camera";
        }
    }
}

TEST_F(CashDeskTest, ACollectionAsksForAnAdOnlyWithAutomaticAdsOff) {
    struct Case { bool noAutoFS; int requests; };
    // Off expects no request at all, on expects one for the whole collection and not one per bill.
    for (Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.noAutoFS ? "noAutoFS on" : "noAutoFS off");
        Boot(DefaultSettings());
        Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.noAutoFS = c.noAutoFS;
        int requests = 0;
        // Replaces the hook for this case's world, so it has to follow Boot. The counter starts
        // again at 0 in each case.
        Brindlex::System::Progression::PurchaseServices::Of(*world).interstitialOnTrigger = [&] { ++requests; };
        world->BeginBatch();
        Cashbox* desk = MakeDesk();
        MakeWalker("Walker", {0, 0, -20}, true);
        world->EndBatch();
        MakeBillTemplate();
        Step(1);
        desk->PerformPlayerActionWhenReached();
        // Holds for both settings: the request hangs on a collection starting, not on the player
        // arriving.
        EXPECT_EQ(requests, 0) << "an empty desk starts no collection";
        desk->moneyPile->Restore(50, bill);
        desk->PerformPlayerActionWhenReached();
        // No step lies between the two calls, so the first collection is still running and the
        // second call must neither restart it nor ask for another ad.
        desk->PerformPlayerActionWhenReached();  // the collection is running: no second one
        EXPECT_EQ(requests, c.requests);
    }
}

} // namespace
