#include "characters/Cashbox.h"

#include <algorithm>

#include "characters/Customer.h"
#include "characters/ICustomerShop.h"
#include "characters/Karen.h"
#include "frame/CameraController.h"
#include "frame/GameSettings.h"
#include "money/BillValue.h"
#include "money/MoneyCollectable.h"
#include "money/PlayerMoney.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerItemsStack.h"
#include "player/PlayerZone.h"
#include "services/SoundSystem.h"
#include "money/MoneyFormat.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/ui/WorldLabel.h"
#include "services/RemoteConfigLoader.h"
#include "store/IStoreProgress.h"
#include "store/InterstitialOnTrigger.h"

namespace Brindlex::Gameplay {

using Engine::GameObject;
using Engine::Ref;

void Cashbox::Awake() {
    if (Cashbox* registered = instance_.get(); registered && registered != this) {
        Engine::Log::warn("Cashbox: the level already has a desk ('{}'); destroying '{}'", registered->gameObject().name(), gameObject().name());
        world().DestroyImmediate(&gameObject());
        return;
    }
    instance_ = Ref<Cashbox>(this);
    auto& zone = PlayerZone::Ensure(gameObject(), PlayerZone::Kind::Trigger);
    deskZone_.reset(&zone);
    Ref<Cashbox> self(this);
    zone.onEnter += [self](PlayerCharacter&) { if (auto* desk = self.get()) desk->SwitchCashierCamera(true); };
    zone.onExit += [self] { if (auto* desk = self.get()) desk->SwitchCashierCamera(false); };
    if (!moneyPile) moneyPile.reset(GetComponent<CashboxMoneyPile>());
    if (!moneyPile) moneyPile.reset(gameObject().AddComponent<CashboxMoneyPile>());
    if (!moneyPile->moneyDropPointsRoot) moneyPile->moneyDropPointsRoot = moneyDropPointsRoot;
}

void Cashbox::OnDestroy() {
    if (instance_.get() == this) instance_ = Ref<Cashbox>();
}

void Cashbox::StartInteractive() {
    InteractiveObject::StartInteractive();
    std::erase_if(AvailableSpots, [](const Ref<GameObject>& r) { return !r; });
    if (cashier) cashier->SetActive(false);
    // The close-up is live only while the player stands at the desk, and the
    // cashier's volume only once a cashier works.
    if (auto* cam = cashierCamera.get()) cam->setEnabled(false);
    if (auto* c = colliderWithCashier.get()) c->setEnabled(false);
    if (auto* settings = Settings::GameSettings::Instance(); settings && settings->hiddenCashier) hasCashier_ = true;
    if (auto* progress = StoreProgressOf(world()); progress && progress->CashierBought()) ActivateCashier();
    if (auto* c = karenCollider.get()) c->setEnabled(false);

    // The desk keeps its money across a restart: the pile shows one bill per drop
    // point for as much of it as fits and holds the whole sum.
    if (auto* progress = StoreProgressOf(world()); progress && Pile()) {
        auto* settings = Settings::GameSettings::Instance();
        Pile()->Restore(progress->CashboxMoney(), settings ? settings->MoneyCollectablePrefab() : Engine::Prefab{});
    }
    ShowCostLabel();
}

// ---- the label, the haptic and the camera ------------------------------------------

void Cashbox::Update() {
    ShowCostLabel();
    // A hired cashier works the desk: whoever reaches a place is served without the
    // player (the pass at hiring alone would leave every later shopper waiting for
    // the player, and the hire would buy nothing lasting).
    if (hasCashier_) CheckoutCustomers(false);
}

// The pile keeps the amount its bills stand for; the label over it shows that.
void Cashbox::ShowCostLabel() {
    const int64_t amount = Pile() ? Pile()->labelAmount() : 0;
    std::string text = Utilites::MoneyFormat::GetMoneyString(amount);
    if (text == costLabelText_ && !costLabelText_.empty()) return;
    costLabelText_ = std::move(text);
    if (auto* label = costLabel.get()) label->text = costLabelText_;
}

// One light pulse for every physics step in which bills leave the desk.
void Cashbox::FixedUpdate() {
    if (auto* pile = Pile(); pile && pile->isCollectingMoney) Engine::Haptics::LightImpact();
}

bool Cashbox::PlayerAtDesk() const {
    auto* zone = deskZone_.get();
    return zone && zone->PlayerInside();
}

// The shot is live while enabled (it outranks the character's); the remote switch
// is read at each step in and out, as every feature reads it when it starts.
void Cashbox::SwitchCashierCamera(bool on) {
    if (!System::RemoteConfigLoader::RemoteConfigSettings.cashierCamera) return;
    Engine::VirtualCamera* cam = cashierCamera.get();
    if (!cam) return;
    // Through the controller, so that the close-up and the way back are the
    // controller's own switches and it always knows which shot is live.
    auto* controller = CameraController::Instance();
    if (!controller || !controller->initialized()) {
        cam->setEnabled(on);
        return;
    }
    if (on)
        controller->SetNewCamera(cam);
    else if (controller->CurrentCamera() == cam)
        controller->SwitchToCharacterCamera();
}

// ---- places ------------------------------------------------------------------------

GameObject* Cashbox::GetDestinationPointAndOccupyIt() {
    std::erase_if(AvailableSpots, [](const Ref<GameObject>& r) { return !r; });
    if (AvailableSpots.empty()) return nullptr;
    GameObject* place = AvailableSpots.front().get();
    AvailableSpots.erase(AvailableSpots.begin());
    return place;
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
    return AvailableSpots.empty() || static_cast<int>(karensQueue_.size()) >= spots;
}

// ---- the scene ---------------------------------------------------------------------

void Cashbox::StartKarenScene() {
    scene_ = true;
    if (auto* c = karenCollider.get()) c->setEnabled(true);
}

void Cashbox::CalmDownKaren() {
    scene_ = false;
    if (auto* c = karenCollider.get()) c->setEnabled(false);
    StartSequence(SendKarensQueueToDesk());
}

Engine::Sequence Cashbox::SendKarensQueueToDesk() {
    while (!karensQueue_.empty()) {
        Ref<Customer> next = karensQueue_.front();
        karensQueue_.pop_front();
        if (!next) continue;
        if (auto* m = next->Mover()) m->StopAndClear();
        co_await Engine::WaitUntil{[this] { return !AvailableSpots.empty(); }};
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
    // The cashier stands where the player served: the player now reaches the desk
    // through the cashier's volume instead. A player standing in the old one is
    // out of it with it gone; the new one reports the step in at the next physics step.
    if (auto* c = defaultCollider.get()) {
        world().DestroyImmediate(c);
        if (auto* zone = deskZone_.get()) zone->ForgetContacts();  // its exit turns the close-up off
    }
    defaultCollider.reset();
    if (auto* c = colliderWithCashier.get()) c->setEnabled(true);
}

void Cashbox::PlayCashierAnim() {
    if (auto* a = cashierAnimator.get()) a->SetTrigger("Checkout");
}

bool Cashbox::PlayerCanCalmKaren() const {
    auto* karen = Karen::Instance();
    auto* player = PlayerCharacter::Instance();
    if (!scene_ || !karen || !player) return false;
    auto* settings = Settings::GameSettings::Instance();
    const float reach = 2.0f * (settings ? settings->InteractionRadius() : 1.6f);
    return glm::length(player->transform().position() - karen->transform().position()) <= reach;
}

void Cashbox::CheckoutCustomers(bool playerCheckout) {
    // The player close to a raging shopper calms her instead of serving: nobody
    // would pay during her scene anyway.
    if (playerCheckout && PlayerCanCalmKaren()) {
        Karen::Instance()->CalmDown();
        return;
    }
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
            if (auto* sound = System::SoundSystem::Instance()) sound->PlaySound(System::SoundType::Cashbox);
        }
    }
}

void Cashbox::PerformPlayerActionWhenReached() {
    CheckoutCustomers(true);
    // With the carried bill stack on, the player's stack takes the bills one by one instead.
    auto* settings = Settings::GameSettings::Instance();
    if (settings && settings->MoneyStack()) {
        TakeBillOntoCarriedStack();
        return;
    }
    auto* pile = Pile();
    if (!pile || pile->isCollectingMoney || pile->MoneyCount() == 0) return;
    // The pile empties into the player's wallet; without one the money stays on the desk.
    auto* player = PlayerCharacter::Instance();
    if (!player || !player->Money()) return;
    Ref<PlayerCharacter> playerRef(player);
    Ref<GameObject> target(player->MoneyTarget() ? player->MoneyTarget() : &player->gameObject());
    const Engine::SequenceHandle collection = pile->StartCollection(
        [playerRef](int64_t amount, float delay) {
            // The wallet saves itself (save soon), so a burst of collections writes the file once.
            if (auto* p = playerRef.get())
                if (auto* wallet = p->Money()) wallet->AddMoney(amount, delay);
        },
        target);
    if (collection.valid()) InterstitialOnTrigger::Request(world());
}

// One settled bill a frame leaves the desk for the top of the player's carried pile.
// The wallet is credited as the bill leaves, so a quit mid-jump loses nothing; the
// last bill on the desk carries whatever the pile held beyond its bills. Once the
// carried pile is full, bills still jump to it and vanish there.
void Cashbox::TakeBillOntoCarriedStack() {
    auto* pile = Pile();
    auto* player = PlayerCharacter::Instance();
    if (!pile || pile->isCollectingMoney || pile->MoneyCount() == 0 || !player || !player->Money() || !player->Stack()) return;
    GameObject* bill = pile->GetLastMoneyFromStack();
    if (!bill) {
        pile->RemoveMoneyFromStack(nullptr);  // drops handles to bills destroyed elsewhere
        return;
    }
    auto* money = bill->GetComponent<MoneyCollectable>();
    if (money && !money->CanCollect()) return;  // still landing on the desk
    const bool last = pile->MoneyCount() == 1;
    const int64_t amount = last ? pile->MoneyAmount() : std::min(pile->MoneyAmount(), BillValue::Current());
    pile->RemoveFlyingMoney(bill);
    pile->RemoveMoneyFromStack(bill);
    pile->SetMoneyAmount(Engine::Money::sub(pile->MoneyAmount(), amount));
    auto* settings = Settings::GameSettings::Instance();
    if (amount > 0) player->Money()->AddMoney(amount, settings ? std::max(0.0f, settings->jumpTime) : 0.0f);

    PlayerItemsStack* stack = player->Stack();
    if (stack->IsFull()) {
        Ref<GameObject> top(stack->stackPivot ? stack->stackPivot.get() : &stack->gameObject());
        if (money) money->CollectWithoutStack(top);
        else world().Destroy(bill);
        return;
    }
    stack->StartSequence(stack->AddObjectToStack(Ref<GameObject>(bill)));
}

// ---- money -------------------------------------------------------------------------

void Cashbox::AddMoneyToStack(GameObject* bill, Engine::Vector3& position, Engine::Vector3& euler, bool& isFull) {
    if (auto* p = Pile()) p->AddMoneyToStack(bill, position, euler, isFull);
}
void Cashbox::AddFlyingMoney(GameObject* bill) { if (auto* p = Pile()) p->AddFlyingMoney(bill); }
void Cashbox::RemoveFlyingMoney(GameObject* bill) { if (auto* p = Pile()) p->RemoveFlyingMoney(bill); }
void Cashbox::RemoveMoneyFromStack(GameObject* bill) { if (auto* p = Pile()) p->RemoveMoneyFromStack(bill); }
int Cashbox::MoneyCount() const { return Pile() ? Pile()->MoneyCount() : 0; }
GameObject* Cashbox::GetLastMoneyFromStack() const { return Pile() ? Pile()->GetLastMoneyFromStack() : nullptr; }
bool Cashbox::IsBusy() const { return Pile() && Pile()->IsBusy(); }
int64_t Cashbox::MoneyAmount() const { return Pile() ? Pile()->MoneyAmount() : 0; }
void Cashbox::SetMoneyAmount(int64_t amount) { if (auto* p = Pile()) p->SetMoneyAmount(amount); }

GameObject* Cashbox::CreateBill(const Engine::Vector3& position) {
    Engine::Transform* root = nullptr;
    if (auto* shop = ICustomerShop::Current()) root = shop->LevelRoot();
    GameObject* bill = nullptr;
    if (auto* settings = Settings::GameSettings::Instance()) {
        Engine::Prefab prefab = settings->MoneyCollectablePrefab();
        if (prefab) bill = world().Instantiate(*prefab.get(), root);
    }
    if (!bill) bill = world().CreateGameObject("Bill", root);
    if (!bill->GetComponent<MoneyCollectable>()) bill->AddComponent<MoneyCollectable>();
    bill->transform().setPosition(position);
    return bill;
}

void Cashbox::SendPaymentBill(const Engine::Vector3& from) {
    auto* pile = Pile();
    if (!pile) return;
    GameObject* bill = CreateBill(from);
    bill->GetComponent<MoneyCollectable>()->JumpToCashboxStack(*pile);
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::Cashbox;
BOUTIQUE_COMPONENT(Cashbox)
