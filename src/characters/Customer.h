#pragma once
// A shopper: claims a stocked rack, walks in, takes goods into its bags, queues
// at the desk, pays in bills and walks out to a spawn point, where it goes.
#include <vector>

#include "characters/CharacterMover.h"
#include "characters/CustomerAnimator.h"
#include "characters/FacialExpressions.h"
#include "characters/ICustomerRack.h"
#include "characters/ShopperTuning.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class Cashbox;
class ICustomerShop;

class Customer : public Engine::Component {
public:
    static constexpr float kPaySpawnHeight = 1.25f;
    static constexpr float kPayAnimationDelay = 0.5f;  // "Pay" fired, then the first bill
    static constexpr float kCheckGrowTime = 0.5f;      // the check growing in over the shopper

    // --- scene / template fields ---
    Engine::Ref<CharacterMover> mover;
    std::vector<Engine::Ref<Engine::GameObject>> skins;  // alternative bodies; one is worn, the rest are dropped
    Engine::Ref<CustomerAnimator> customerAnimator;
    Engine::Prefab moneyPrefab;          // the check shown while waiting (autoCustomers off)
    Engine::Prefab moneyVFXPrefab;       // optional
    Engine::Prefab dropMoneyVFXPrefab;   // optional, played when the payment is complete
    std::vector<Engine::Ref<Engine::GameObject>> bags;  // bag objects in the hands, hidden at start

    // --- state, readable by all ---
    Engine::Ref<Engine::GameObject> money;  // the check object, once ordered
    Engine::Ref<FacialExpressions> Face;
    bool IsWaitingForCheck = false;
    bool HaveItems = false;
    bool IsMovingToCashbox = false;
    bool IsLeavingShop = false;

    ICustomerRack* Rack() const;
    int BagsInHand() const;
    CharacterMover* Mover() const { return mover.get(); }
    CustomerAnimator* CustomerAnimatorComponent() const { return customerAnimator.get(); }
    // Whether this shopper has started leaving (paid, gave up, or found no rack).
    bool IsLeaving() const { return leaving_; }

    // --- called by other parts ---
    void MoveToCashbox();
    void TakePlaceForKaren();
    void Checkout(int checkoutOrder);
    // Gives up and walks out. Acts once; frees the rack only while this shopper still holds its claim.
    void ForceLeaveShop();
    virtual void SetSpeed();
    // The hidden bag objects to fill, in order; the take-items step fills one per good.
    std::vector<Engine::GameObject*> GetBagsToEnable();
    virtual int GetBagsCount();

    virtual bool IsVIP() const { return false; }
    virtual bool IsKaren() const { return false; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class T> static void CustomerFields(Engine::FieldList<T>& f) {
        f("mover", &Customer::mover)("skins", &Customer::skins)("customerAnimator", &Customer::customerAnimator)
         ("moneyPrefab", &Customer::moneyPrefab)("moneyVFXPrefab", &Customer::moneyVFXPrefab)
         ("dropMoneyVFXPrefab", &Customer::dropMoneyVFXPrefab)("bags", &Customer::bags);
    }
    static void Fields(Engine::FieldList<Customer>& f) { CustomerFields(f); }

protected:
    // The creation step (body choice) and the first-run step; Karen changes both.
    virtual void OnCreated();
    virtual void OnFirstRun();
    // Runs after the goods are taken (a VIP drops its tip here).
    virtual Engine::Sequence AfterTakingItems();
    // Arrived at a scene-line spot (Karen starts her scene here).
    virtual void OnReachedKarenSpot() {}

    ICustomerShop* Shop() const;
    const ShopperTuning& Tuning() const { return tuning_; }

private:
    void GoToRack();
    void FreeRack();
    void ReleaseRackBusy();
    void StartLeaving();
    void WalkOut();
    void LeaveWithoutRack();
    void OrderCheck();
    void StartPaying(float delay);
    Engine::Sequence SelfService();
    Engine::Sequence TakeItems();
    Engine::Sequence Paying(float delay);
    Engine::Sequence MoneyDrop();
    Engine::Sequence Leaving();
    Engine::Sequence WaitForDeskPlace();

    ICustomerRack* rack_ = nullptr;
    Engine::Ref<Engine::Component> rackLife_;
    ShopperTuning tuning_;
    bool counted_ = false;     // raised the shop's shopper count and has not lowered it yet
    bool leaving_ = false;
    bool holdsRackBusy_ = false;
    Engine::SequenceHandle taking_;
};

} // namespace Brindlex::Gameplay
