#pragma once
// The store's cash desk: places where shoppers wait, the line in joining order,
// serving (0.3 s apart along the line), the scene line while a complaining
// shopper rages, and the pile of bills the shoppers pay onto.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "characters/CustomerInQueue.h"
#include "money/CashboxMoneyPile.h"
#include "platform/anim/Animator.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Event.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/WorldLabel.h"
#include "store/InteractiveObject.h"

namespace Brindlex::Gameplay {

class Customer;
class PlayerZone;

class Cashbox : public InteractiveObject {
public:
    // The level's one desk: the first to wake; a second one is destroyed with a warning.
    static Cashbox* Instance() { return instance_.get(); }

    static constexpr float kCheckoutSpacing = 0.3f;  // s between shoppers served in one pass

    // --- scene fields ---
    Engine::Ref<Engine::GameObject> moneyDropPointsRoot;  // children: where bills lie, in order
    Engine::Ref<Engine::GameObject> cashier;              // the hired cashier's body, hidden until hired
    Engine::Ref<Engine::Animator> cashierAnimator;        // receives "Checkout"
    Engine::Ref<Engine::GameObject> glowCircle;           // where the player serves; hidden once a cashier works
    Engine::Ref<Engine::GameObject> karensQueueSpotsParent;  // children: the scene line, in order
    // The pile of bills and the money it stands for; found (or added) on this object when unset.
    Engine::Ref<CashboxMoneyPile> moneyPile;
    Engine::Ref<Engine::WorldLabel> costLabel;          // the money on the desk, over the pile
    Engine::Ref<Engine::Collider> defaultCollider;      // where the player serves, until a cashier works
    Engine::Ref<Engine::Collider> colliderWithCashier;  // where the player collects once a cashier serves
    Engine::Ref<Engine::Collider> karenCollider;        // an extra reach volume while a scene goes on
    // The close-up while the player stands at the desk (remote `cashierCamera`); optional.
    Engine::Ref<Engine::VirtualCamera> cashierCamera;

    // --- places and lines ---
    // The lowest-named free place, taken off the free list; nullptr when none is free.
    Engine::GameObject* GetDestinationPointAndOccupyIt();
    using InteractiveObject::GetDestinationPointAndOccupyIt;
    using InteractiveObject::FreeSpot;
    void GetInLine(Customer& customer, Engine::GameObject* place);
    // Removes the shopper's first record and gives its place back.
    void LeaveQueue(Customer& customer);
    bool IsInLine(const Customer& customer) const;
    const std::vector<CustomerInQueue>& Customers() const { return customers_; }
    // Appends to the scene line; returns its spot (the last spot once the line is full).
    Engine::GameObject* TakeQueueForKaren(Customer& customer);
    bool AreAllPlacesTaken() const;

    // --- the complaining shopper's scene ---
    void StartKarenScene();
    void CalmDownKaren();
    bool HasScandalizingKarenInQueue() const { return scene_; }
    // A scene goes on and the player stands within twice the interaction radius of her.
    bool PlayerCanCalmKaren() const;
    // Shoppers waiting in the scene line, in order.
    size_t KarensQueueLength() const { return karensQueue_.size(); }
    // The text over the pile: the money it shows.
    const std::string& CostLabelText() const { return costLabelText_; }

    // --- serving ---
    bool HasCashier() const { return hasCashier_; }
    void ActivateCashier();
    void PlayCashierAnim();
    // Serves every waiting shopper, from the end of the line to its head, the one at
    // index i starting to pay after i × 0.3 s.
    void CheckoutCustomers(bool playerCheckout);
    // Every frame while the player is within reach of the desk.
    void PerformPlayerActionWhenReached() override;
    // Raised once per pass that served at least one shopper (player animation, desk sound).
    Engine::Event<> servedPass;

    // --- money ---
    // The pile's operations, forwarded to moneyPile.
    void AddMoneyToStack(Engine::GameObject* bill, Engine::Vector3& position, Engine::Vector3& euler, bool& isFull);
    void AddFlyingMoney(Engine::GameObject* bill);
    void RemoveFlyingMoney(Engine::GameObject* bill);
    void RemoveMoneyFromStack(Engine::GameObject* bill);
    // A shopper's bill from `from`: worth one bill at once, then it jumps onto the pile.
    void SendPaymentBill(const Engine::Vector3& from);
    int MoneyCount() const;
    Engine::GameObject* GetLastMoneyFromStack() const;
    // Bills are still flying onto the pile.
    bool IsBusy() const;
    int64_t MoneyAmount() const;
    void SetMoneyAmount(int64_t amount);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    // The player in the desk's trigger volumes (the default one or the cashier's,
    // which hands its pairs on to the desk's PlayerZone).
    bool PlayerAtDesk() const;

    static void Fields(Engine::FieldList<Cashbox>& f) {
        InteractiveFields(f);
        f("moneyDropPointsRoot", &Cashbox::moneyDropPointsRoot)("cashier", &Cashbox::cashier)
         ("cashierAnimator", &Cashbox::cashierAnimator)("glowCircle", &Cashbox::glowCircle)
         ("karensQueueSpotsParent", &Cashbox::karensQueueSpotsParent)("moneyPile", &Cashbox::moneyPile)
         ("costLabel", &Cashbox::costLabel)("defaultCollider", &Cashbox::defaultCollider)
         ("colliderWithCashier", &Cashbox::colliderWithCashier)("karenCollider", &Cashbox::karenCollider)
         ("cashierCamera", &Cashbox::cashierCamera);
    }

protected:
    void StartInteractive() override;

private:
    void TakeBillOntoCarriedStack();
    Engine::Sequence SendKarensQueueToDesk();
    Engine::GameObject* CreateBill(const Engine::Vector3& position);
    CashboxMoneyPile* Pile() const { return moneyPile.get(); }
    void ShowCostLabel();
    void SwitchCashierCamera(bool on);

    static inline Engine::Ref<Cashbox> instance_;
    std::vector<CustomerInQueue> customers_;
    std::deque<Engine::Ref<Customer>> karensQueue_;
    bool hasCashier_ = false;
    bool scene_ = false;
    Engine::Ref<PlayerZone> deskZone_;
    std::string costLabelText_;
};

} // namespace Brindlex::Gameplay
