#include "characters/Cashbox.h"

#include <algorithm>

#include "characters/Customer.h"
#include "characters/ICustomerShop.h"
#include "characters/ShopperServices.h"
#include "characters/ShopperTuning.h"
#include "frame/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/World.h"

namespace Brindlex::Gameplay {

using Engine::GameObject;
using Engine::Ref;

void Cashbox::Awake() {
    if (!RegisterInstance()) return;
}

void Cashbox::Start() {
    availableSpots_.clear();
    for (auto& s : customerSpots)
        if (s) availableSpots_.push_back(s);
    if (cashier) cashier->SetActive(false);
    if (auto* settings = Settings::GameSettings::Instance(); settings && settings->hiddenCashier) hasCashier_ = true;

    // The desk keeps its money across a restart: lay out one bill per drop point
    // for as much of it as fits; the whole sum is still held.
    const int64_t perBill = ShopperTuning::Current().moneyAmountPerObject;
    const int64_t k = std::clamp<int64_t>(Engine::Money::div(moneyAmount, perBill), 0, DropPointCount());
    for (int i = 0; i < static_cast<int>(k); ++i) {
        Engine::Transform* point = DropPoint(i);
        GameObject* bill = CreateBill(point->position());
        bill->transform().setRotation(point->rotation());
        moneyStack_.push_back(Ref<GameObject>(bill));
    }
}

// ---- places ------------------------------------------------------------------------

GameObject* Cashbox::GetDestinationPointAndOccupyIt() {
    std::erase_if(availableSpots_, [](const Ref<GameObject>& r) { return !r; });
    if (availableSpots_.empty()) return nullptr;
    GameObject* place = availableSpots_.front().get();
    availableSpots_.erase(availableSpots_.begin());
    return place;
}

void Cashbox::FreeSpot(GameObject* place) {
    if (!place) return;
    for (auto& r : availableSpots_)
        if (r.get() == place) return;  // never hand one place to two shoppers
    availableSpots_.push_back(Ref<GameObject>(place));
    std::stable_sort(availableSpots_.begin(), availableSpots_.end(), [](const Ref<GameObject>& a, const Ref<GameObject>& b) {
        if (!a || !b) return static_cast<bool>(a) && !b;
        return a->name() < b->name();
    });
}

void Cashbox::GetInLine(Customer& customer, GameObject* place) { customers_.push_back({Ref<Customer>(&customer), Ref<GameObject>(place)}); }

void Cashbox::LeaveQueue(Customer& customer) {
    for (auto it = customers_.begin(); it != customers_.end(); ++it) {
        if (it->customer.raw() == &customer) {
            GameObject* place = it->place.get();
            customers_.erase(it);
            FreeSpot(place);
            return;
        }
    }
}

bool Cashbox::IsInLine(const Customer& customer) const {
    for (auto& r : customers_)
        if (r.customer.raw() == &customer) return true;
    return false;
}

GameObject* Cashbox::TakeQueueForKaren(Customer& customer) {
    karensQueue_.push_back(Ref<Customer>(&customer));
    GameObject* parent = karensQueueSpotsParent.get();
    if (!parent || parent->transform().childCount() == 0) return nullptr;
    const int n = parent->transform().childCount();
    const int index = std::min(static_cast<int>(karensQueue_.size()) - 1, n - 1);
    return &parent->transform().GetChild(index)->gameObject();
}

bool Cashbox::AreAllPlacesTaken() const {
    const int spots = karensQueueSpotsParent ? karensQueueSpotsParent->transform().childCount() : 0;
    return availableSpots_.empty() || static_cast<int>(karensQueue_.size()) >= spots;
}

// ---- the scene ---------------------------------------------------------------------

void Cashbox::StartKarenScene() { scene_ = true; }

void Cashbox::CalmDownKaren() {
    scene_ = false;
    StartSequence(SendKarensQueueToDesk());
}

Engine::Sequence Cashbox::SendKarensQueueToDesk() {
    while (!karensQueue_.empty()) {
        Ref<Customer> next = karensQueue_.front();
        karensQueue_.pop_front();
        if (!next) continue;
        if (auto* m = next->Mover()) m->StopAndClear();
        co_await Engine::WaitUntil{[this] { return !availableSpots_.empty(); }};
        if (!next) continue;
        if (next->IsKaren()) {
            co_await Engine::WaitForSeconds{1.0f};
            if (next) next->MoveToCashbox();
            co_await Engine::WaitForSeconds{0.5f};
        } else {
            next->MoveToCashbox();
            co_await Engine::WaitForSeconds{0.2f};
        }
    }
}

// ---- serving -----------------------------------------------------------------------

void Cashbox::ActivateCashier() {
    if (cashier) cashier->SetActive(true);
    hasCashier_ = true;
    CheckoutCustomers(false);
    if (glowCircle) glowCircle->SetActive(false);
}

void Cashbox::PlayCashierAnim() {
    if (auto* a = cashierAnimator.get()) a->SetTrigger("Checkout");
}

void Cashbox::CheckoutCustomers(bool /*playerCheckout*/) {
    // Calming a raging shopper comes first once she exists (her own component decides).
    bool first = true;
    // Copy: a served shopper may leave the line while we walk it.
    const std::vector<CustomerInQueue> line = customers_;
    for (int i = static_cast<int>(line.size()) - 1; i >= 0; --i) {
        Customer* c = line[static_cast<size_t>(i)].customer.get();
        if (!c || !c->IsWaitingForCheck) continue;
        c->IsWaitingForCheck = false;
        c->Checkout(i);
        if (first) {
            first = false;
            servedPass.invoke();
        }
    }
}

void Cashbox::PerformPlayerActionWhenReached() { CheckoutCustomers(true); }

// ---- money -------------------------------------------------------------------------

int Cashbox::DropPointCount() const { return moneyDropPointsRoot ? moneyDropPointsRoot->transform().childCount() : 0; }

Engine::Transform* Cashbox::DropPoint(int index) const {
    if (!moneyDropPointsRoot || index < 0 || index >= DropPointCount()) return &const_cast<Cashbox*>(this)->transform();
    return moneyDropPointsRoot->transform().GetChild(index);
}

void Cashbox::SetMoneyAmount(int64_t amount) {
    moneyAmount = amount;
    auto& services = ShopperServices::Of(world());
    if (services.roundInProgress && services.roundInProgress() && services.saveDeskMoney) services.saveDeskMoney(amount);
}

Cashbox::StackSlot Cashbox::AddMoneyToStack(GameObject* bill) {
    SetMoneyAmount(Engine::Money::add(moneyAmount, ShopperTuning::Current().moneyAmountPerObject));
    AddFlyingMoney(bill);
    StackSlot slot;
    const int points = DropPointCount();
    slot.isFull = static_cast<int>(moneyStack_.size()) >= points;
    Engine::Transform* target = DropPoint(slot.isFull ? points - 1 : static_cast<int>(moneyStack_.size()));
    slot.position = target->position();
    slot.euler = target->eulerAngles();
    if (!slot.isFull) moneyStack_.push_back(Ref<GameObject>(bill));
    return slot;
}

void Cashbox::AddFlyingMoney(GameObject* bill) {
    if (bill) flyingMoney_.push_back(Ref<GameObject>(bill));
}

void Cashbox::RemoveFlyingMoney(GameObject* bill) {
    std::erase_if(flyingMoney_, [bill](const Ref<GameObject>& r) { return !r || r.get() == bill; });
}

void Cashbox::RemoveMoneyFromStack(GameObject* bill) {
    std::erase_if(moneyStack_, [bill](const Ref<GameObject>& r) { return !r || r.get() == bill; });
}

bool Cashbox::IsBusy() const {
    // A bill destroyed in flight (collected, pooled) must not keep the desk busy for ever.
    return std::any_of(flyingMoney_.begin(), flyingMoney_.end(), [](const Ref<GameObject>& r) { return static_cast<bool>(r); });
}

GameObject* Cashbox::GetLastMoneyFromStack() const { return moneyStack_.empty() ? nullptr : moneyStack_.back().get(); }

GameObject* Cashbox::CreateBill(const Engine::Vector3& position) {
    Engine::Transform* root = nullptr;
    if (auto* shop = ICustomerShop::Current()) root = shop->LevelRoot();
    GameObject* bill = nullptr;
    if (auto* settings = Settings::GameSettings::Instance()) {
        Engine::Prefab prefab = settings->MoneyCollectablePrefab();
        if (prefab) bill = world().Instantiate(*prefab.get(), root);
    }
    if (!bill) bill = world().CreateGameObject("Bill", root);
    bill->transform().setPosition(position);
    return bill;
}

void Cashbox::SendPaymentBill(const Engine::Vector3& from) {
    GameObject* bill = CreateBill(from);
    const StackSlot slot = AddMoneyToStack(bill);
    StartSequence(BillJump(Ref<GameObject>(bill), from, slot));
}

Engine::Sequence Cashbox::BillJump(Ref<GameObject> bill, Engine::Vector3 from, StackSlot slot) {
    float elapsed = 0;
    const Engine::Quaternion startRotation = bill ? bill->transform().rotation() : Engine::Quaternion{1, 0, 0, 0};
    const Engine::Quaternion endRotation = Engine::Math::euler(slot.euler);
    while (elapsed < billJumpDuration) {
        co_await Engine::NextFrame{};
        elapsed += world().time().deltaTime;
        if (!bill) co_return;
        const float t = billJumpDuration > 0 ? Engine::Math::clamp01(elapsed / billJumpDuration) : 1.0f;
        Engine::Vector3 p = from + (slot.position - from) * t;
        p.y += billJumpHeight * 4.0f * t * (1.0f - t);
        bill->transform().setPosition(p);
        bill->transform().setRotation(glm::slerp(startRotation, endRotation, t));
    }
    if (!bill) co_return;
    bill->transform().setPosition(slot.position);
    RemoveFlyingMoney(bill.get());
    if (slot.isFull) world().Destroy(bill.get());
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::Cashbox;
BOUTIQUE_COMPONENT(Cashbox)
