/*
 * Runs a shopper's visit as a chain of mover arrival callbacks and sequences, each step starting
 * the next. OnFirstRun counts the shopper in and claims a rack, SelfService fills the bags and
 * waits for room at the desk, and Paying sends the bills and starts the walk out. On the way the
 * shopper can hold a place in the store's count, a rack claim, the rack's busy state and a place
 * in the desk line. ForceLeaveShop cuts the chain at any step, and it and OnDestroy both give back
 * what is still held, so every holding has a flag or check that keeps it from being returned
 * twice.
 */
#include "characters/Customer.h"

#include <cmath>

#include "characters/Cashbox.h"
#include "characters/CustomerPayment.h"
#include "characters/ICustomerShop.h"
#include "characters/ShopperServices.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "services/QuilloSFX.h"
#include "services/Soundbank.h"
#include "store/LevelBagMaterial.h"

namespace Brindlex::Gameplay {

using Engine::Ref;
using Engine::Sequence;
using Engine::WaitForSeconds;
using Engine::WaitUntil;
using Engine::WaitWhile;
using System::Progression::UpgradeType;

namespace {
const Engine::Quaternion kFacingCamera = Engine::Math::euler({0, 180, 0});
}

// ---- creation and first run ------------------------------------------------------

void Customer::Awake() {
    // References already set in the template are kept; the lookup only fills in missing ones.
    if (!mover) mover.reset(GetComponent<CharacterMover>());
    if (!customerAnimator) customerAnimator.reset(GetComponent<CustomerAnimator>());
    OnCreated();
}

void Customer::OnCreated() {
    std::vector<Engine::GameObject*> bodies;
    for (auto& s : skins)
        if (s) bodies.push_back(s.get());
    if (bodies.empty()) return;
    // The pick indexes the filtered list, so an empty skin slot is never chosen.
    const int chosen = Engine::Random::Range(0, static_cast<int>(bodies.size()));
    auto* body = bodies[static_cast<size_t>(chosen)];
    // A shopper wears one body for its whole visit: the others go at the end of
    // the frame, so a crowd holds one rig per shopper, not three.
    for (auto* other : bodies)
        if (other != body) {
            // Hidden now, because the destroyed body would otherwise still show until the end of
            // the frame.
            other->SetActive(false);
            world().Destroy(other);
        }
    body->SetActive(true);
    skins.assign(1, Engine::Ref<Engine::GameObject>(body));
    // The animator is pointed at the chosen body, so that walking and paying play on the rig that
    // is shown.
    if (auto* anim = customerAnimator.get())
        if (auto* animator = body->GetComponentInChildren<Engine::Animator>()) anim->SetAnimator(animator);
    Face.reset(body->GetComponentInChildren<FacialExpressions>());
}

void Customer::Start() { OnFirstRun(); }

void Customer::OnFirstRun() {
    tuning_ = ShopperTuning::Current();
    auto* shop = Shop();
    if (!shop) {
        Engine::Log::error("{}: a shopper needs a store; removing it", gameObject().name());
        world().Destroy(&gameObject());
        leaving_ = true;
        return;
    }
    shop->IncrementCustomersInShopCount();
    // Remembers that the store's count was raised. Each path that lowers the count tests and
    // clears this, so one shopper is subtracted once.
    counted_ = true;
    rack_ = shop->TakePlace(*this);
    // rack_ is a plain pointer and cannot tell when the rack is destroyed, so a Ref to the rack's
    // component is kept beside it.
    if (rack_) rackLife_.reset(&rack_->RackComponent());
    for (auto& b : bags)
        if (b) {
            b->SetActive(false);
            LevelBagMaterial::ApplyTo(world(), *b);
        }
    SetSpeed();
    if (!rack_) {
        LeaveWithoutRack();
        return;
    }
    // Arrival callbacks hold a Ref and test it before use, since the shopper may be gone by the
    // time they run.
    Ref<Customer> self(this);
    mover->MoveToPosition(shop->EntryPosition(), [self] {
        if (self) self->GoToRack();
    });
}

ICustomerShop* Customer::Shop() const { return ICustomerShop::Current(); }

// Read the rack through here rather than from rack_: it gives null once the rack component is
// gone, as well as when no rack is held.
ICustomerRack* Customer::Rack() const { return rackLife_ ? rack_ : nullptr; }

int Customer::BagsInHand() const {
    int n = 0;
    for (auto& b : bags)
        if (b && b->activeSelf()) ++n;
    return n;
}

// The same value drives the agent and the walk cycle, so the legs keep pace with the ground speed.
void Customer::SetSpeed() {
    const float speed = ShopperServices::Of(world()).GradeValue(UpgradeType::CustomersSpeed);
    if (auto* m = mover.get()) m->SetSpeed(speed);
    if (auto* a = customerAnimator.get()) a->SetSpeedMultiplier(speed);
}

// ---- at the rack -------------------------------------------------------------------

void Customer::GoToRack() {
    auto* rack = Rack();
    auto* spot = rack ? rack->CustomerDestinationPoint() : nullptr;
    if (!spot) {
        ForceLeaveShop();
        return;
    }
    Ref<Customer> self(this);
    mover->MoveToPosition(spot->position(), [self] {
        if (!self) return;
        self->StartSequence(self->SelfService());
        self->mover->TurnTo(kFacingCamera, 0.2f);
    });
}

// The rack and the desk can vanish during any wait, so both are looked up again after each one.
// The wait conditions also end when their object is gone, and the check that follows then sends
// the shopper out.
Sequence Customer::SelfService() {
    co_await WaitWhile{[this] { return Rack() && Rack()->IsBusy(); }};
    if (!Rack() || Rack()->IsEmpty()) {
        ForceLeaveShop();
        co_return;
    }
    co_await WaitForSeconds{tuning_.autoCustomersWaitTime};
    // A robber does not ask for the claim: while this shopper waited he may have
    // started on the rack, or emptied it.
    co_await WaitWhile{[this] { return Rack() && Rack()->IsBusy(); }};
    if (!Rack() || Rack()->IsEmpty()) {
        ForceLeaveShop();
        co_return;
    }
    HaveItems = true;
    co_await TakeItems();
    if (Face && !IsKaren()) Face->SetHappy();
    if (auto* a = customerAnimator.get()) a->SwitchToBags();
    co_await AfterTakingItems();
    co_await WaitForSeconds{tuning_.autoCustomersWaitTimeBeforeLeave};
    if (!Cashbox::Instance()) {
        Engine::Log::error("{}: no cash desk in the store; leaving", gameObject().name());
        ForceLeaveShop();
        co_return;
    }
    co_await WaitWhile{[] { return Cashbox::Instance() && Cashbox::Instance()->AreAllPlacesTaken(); }};
    // The claim is held until the desk has room, because the shopper stands at the rack through
    // that whole wait.
    FreeRack();
    auto* desk = Cashbox::Instance();
    if (!desk) {
        ForceLeaveShop();
        co_return;
    }
    // While a Karen scene holds the line, ordinary shoppers go to the scene line too instead of
    // taking a desk place.
    if (desk->HasScandalizingKarenInQueue() || IsKaren()) TakePlaceForKaren();
    else MoveToCashbox();
}

Sequence Customer::AfterTakingItems() { co_return; }

Sequence Customer::TakeItems() {
    auto* rack = Rack();
    if (!rack) co_return;
    std::vector<Ref<Engine::GameObject>> toFill;
    for (auto* bag : GetBagsToEnable()) toFill.emplace_back(bag);
    // Marks the take as in progress, so that ReleaseRackBusy can tell a take cut short from one
    // that finished. On a normal finish only the flag is cleared here; the rack's busy state is
    // left alone.
    holdsRackBusy_ = true;
    taking_ = rack->StartTakeItems(std::move(toFill));
    co_await taking_;
    holdsRackBusy_ = false;
}

void Customer::ReleaseRackBusy() {
    // Leaving mid-take: stop the rack filling bags nobody holds, and give the rack back.
    if (!holdsRackBusy_) return;
    holdsRackBusy_ = false;
    taking_.Stop();
    if (auto* rack = Rack()) rack->SetBusy(false);
}

// Rolls how many bags this shopper fills, from the current upgrade grade downwards. Chances are
// percentages: with 40 for the current grade, a roll of 0.3 keeps it (40 >= 30), while 0.5 drops
// one grade and rolls again. Grade 0 needs no roll.
int Customer::GetBagsCount() {
    auto& services = ShopperServices::Of(world());
    const auto* table = services.Upgrades();
    int g = services.CurrentGrade(UpgradeType::CustomersBags);
    const std::vector<float>* chances = table ? &table->CustomersBagsCapacityProbability() : nullptr;
    while (g > 0) {
        const float r = Engine::Random::Value();
        const float chance = chances && g < static_cast<int>(chances->size()) ? (*chances)[static_cast<size_t>(g)] : 0.0f;
        if (chance >= 100.0f * r) break;
        --g;
    }
    float value = 0;
    if (table) {
        try {
            value = table->GetValueGrade(UpgradeType::CustomersBags, g).Value();
        } catch (const std::exception&) {
            // A grade the table cannot supply counts as zero bags.
            value = 0;
        }
    }
    // Halves round to the even number, so 2.5 gives 2. The result is then capped by the goods left
    // on the rack, and is 0 without a rack.
    int count = static_cast<int>(Engine::roundHalfEven(static_cast<double>(value)));
    const int left = Rack() ? Rack()->ItemsLeft() : 0;
    return std::max(0, std::min(count, left));
}

std::vector<Engine::GameObject*> Customer::GetBagsToEnable() {
    std::vector<Engine::GameObject*> list;
    std::vector<Engine::GameObject*> all;
    for (auto& b : bags)
        if (b) all.push_back(b.get());
    // The count is rolled again after each bag added, and the list stops growing once a roll is no
    // larger than its size. Rolls of 2, 3 and 1 give two bags: 0 < 2 adds one, 1 < 3 adds another,
    // 2 < 1 ends it.
    int c = GetBagsCount();
    while (static_cast<int>(list.size()) < c && list.size() < all.size()) {
        list.push_back(all[list.size()]);
        c = GetBagsCount();
    }
    return list;
}

void Customer::FreeRack() {
    auto* rack = Rack();
    // Only our own claim: the rack may already belong to the next shopper.
    if (rack && rack->ClaimedBy() == this)
        if (auto* shop = Shop()) shop->FreePlace(*rack);
    // Forgetting the rack makes a repeated call do nothing, which ForceLeaveShop followed by
    // OnDestroy relies on.
    rack_ = nullptr;
    rackLife_.reset();
}

// ---- at the desk -------------------------------------------------------------------

void Customer::MoveToCashbox() {
    auto* desk = Cashbox::Instance();
    if (!desk) {
        ForceLeaveShop();
        return;
    }
    IsMovingToCashbox = true;
    // This both picks a place and occupies it, so the result must go on to GetInLine.
    Engine::GameObject* place = desk->GetDestinationPointAndOccupyIt();
    if (!place) {
        // The desk filled up between the check and now: wait for a place, then go.
        StartSequence(WaitForDeskPlace());
        return;
    }
    desk->GetInLine(*this, place);
    // The cashier is checked now and again on arrival; being there at either moment lets the
    // shopper pay without waiting for Checkout.
    const bool hadCashier = desk->HasCashier();
    Ref<Customer> self(this);
    Ref<Engine::GameObject> placeRef(place);
    mover->MoveToPosition(place->transform().position(), [self, placeRef, hadCashier] {
        Customer* c = self.get();
        if (!c) return;
        if (placeRef) c->mover->TurnTo(placeRef->transform().rotation(), 0.5f);
        c->IsMovingToCashbox = false;
        auto* d = Cashbox::Instance();
        if (c->tuning_.autoCustomers) {
            if (hadCashier || (d && d->HasCashier())) c->StartPaying(0);
            else c->IsWaitingForCheck = true;
        } else {
            c->OrderCheck();
        }
    });
}

Sequence Customer::WaitForDeskPlace() {
    // Also ends when the desk disappears; MoveToCashbox then makes the shopper leave.
    co_await WaitUntil{[] { return !Cashbox::Instance() || !Cashbox::Instance()->FreeSpots().empty(); }};
    MoveToCashbox();
}

void Customer::OrderCheck() {
    if (moneyPrefab) {
        auto* shop = Shop();
        Engine::Transform* root = shop ? shop->LevelRoot() : nullptr;
        if (auto* check = world().Instantiate(*moneyPrefab.get(), root)) {
            check->transform().setPosition(transform().position());
            money.reset(check);
            // The check pops up over the shopper: its first child grows from nothing
            // to its authored size.
            if (check->transform().childCount() > 0) {
                Engine::Transform& shown = *check->transform().GetChild(0);
                // The authored scale must be read before it is zeroed, as it is the size the tween
                // grows back to.
                const Engine::Vector3 authored = shown.localScale();
                shown.setLocalScale(Engine::Vector3(0));
                Engine::Tweens::Scale(shown, authored, kCheckGrowTime).SetEase(Engine::Ease::OutBack);
            }
        }
    }
    mover->TurnTo(kFacingCamera, 0.5f);
    // Set even when no check prefab is given, so the shopper can still be waited on.
    IsWaitingForCheck = true;
}

void Customer::TakePlaceForKaren() {
    auto* desk = Cashbox::Instance();
    if (!desk) {
        ForceLeaveShop();
        return;
    }
    // A shopper still on its way to a desk place gives that place up before joining the scene
    // line.
    if (IsMovingToCashbox) {
        IsMovingToCashbox = false;
        desk->LeaveQueue(*this);
    }
    Engine::GameObject* spot = desk->TakeQueueForKaren(*this);
    if (!spot) return;
    Ref<Customer> self(this);
    Ref<Engine::GameObject> spotRef(spot);
    mover->MoveToPosition(spot->transform().position(), [self, spotRef] {
        Customer* c = self.get();
        if (!c) return;
        if (spotRef) c->mover->TurnTo(spotRef->transform().rotation(), 0.5f);
        if (c->IsKaren()) c->OnReachedKarenSpot();
    });
}

// Shoppers checked out together pay one after another: order 0 starts with no delay, order 2 waits
// two spacings.
void Customer::Checkout(int checkoutOrder) {
    IsWaitingForCheck = false;
    StartPaying(static_cast<float>(checkoutOrder) * Cashbox::kCheckoutSpacing);
}

void Customer::StartPaying(float delay) {
    // A shopper already on its way out must not pay.
    if (leaving_) return;
    StartSequence(Paying(delay));
}

Sequence Customer::Paying(float delay) {
    IsWaitingForCheck = false;
    // Holds the payment while the desk is busy or a scene is running. The checkout delay starts
    // counting only after that.
    co_await WaitWhile{[] {
        auto* d = Cashbox::Instance();
        return d && (d->IsBusy() || d->HasScandalizingKarenInQueue());
    }};
    co_await WaitForSeconds{delay};
    auto& services = ShopperServices::Of(world());
    if (services.metaIncome && services.metaIncome() && services.customerServiced) services.customerServiced(IsVIP());
    if (auto* d = Cashbox::Instance(); d && d->HasCashier()) d->PlayCashierAnim();
    co_await MoneyDrop();
    // Set before leaving the line, so that a ForceLeaveShop from here on returns at once and
    // cannot start a second walk out.
    leaving_ = true;
    if (auto* d = Cashbox::Instance()) d->LeaveQueue(*this);
    StartLeaving();
}

Sequence Customer::MoneyDrop() {
    if (auto* a = customerAnimator.get()) a->Payout();
    co_await WaitForSeconds{kPayAnimationDelay};
    auto& services = ShopperServices::Of(world());
    CustomerPayment::Input in;
    in.cashGradeValue = services.GradeValue(UpgradeType::CustomersCash);
    in.modifyValue = services.modifyValue;
    in.moneyAmountMultiplier = services.moneyAmountMultiplier ? services.moneyAmountMultiplier() : 1.0f;
    in.moneyAmountPerObject = tuning_.moneyAmountPerObject;
    // Payment follows the bag objects active at this moment, not the number rolled at the rack.
    in.bagsInHand = BagsInHand();
    in.metaIncome = services.metaIncome && services.metaIncome();
    in.incomeDecreaseFactor = services.incomeDecreaseFactor ? services.incomeDecreaseFactor() : 1.0;
    const CustomerPayment pay = CustomerPayment::Compute(in, tuning_);
    Engine::Vector3 from = transform().position();
    from.y = kPaySpawnHeight;
    for (int64_t i = 0; i < pay.bills; ++i) {
        // The desk is looked up for each bill because of the wait between them; with no desk the
        // bill is skipped but the pause is kept.
        if (auto* d = Cashbox::Instance()) d->SendPaymentBill(from);
        co_await WaitForSeconds{pay.interval};
    }
    Quillo::Audio::QuilloSFX::Play(System::Soundbank::Money::CASH, 1, transform().position());
    if (dropMoneyVFXPrefab) {
        auto* shop = Shop();
        if (auto* fx = world().Instantiate(*dropMoneyVFXPrefab.get(), shop ? shop->LevelRoot() : nullptr)) {
            fx->transform().setPosition(transform().position());
            world().Destroy(fx, 5.0f);
        }
    }
}

// ---- leaving -----------------------------------------------------------------------

void Customer::StartLeaving() { StartSequence(Leaving()); }

Sequence Customer::Leaving() {
    co_await WaitForSeconds{0};
    co_await WaitForSeconds{0.5f};
    WalkOut();
}

// Leaves in two legs: to the entry, where the shopper comes off the store's count, then to a
// random spawn point, where it is destroyed. Without a store it is destroyed on the spot.
void Customer::WalkOut() {
    mover->KillTweens();
    auto* shop = Shop();
    if (!shop) {
        world().Destroy(&gameObject());
        return;
    }
    Ref<Customer> self(this);
    mover->MoveToPosition(shop->EntryPosition(), [self] {
        Customer* c = self.get();
        if (!c) return;
        c->IsLeavingShop = true;
        auto* s = c->Shop();
        if (c->counted_ && s) s->DecrementCustomersInShopCount();
        c->counted_ = false;
        // If the store vanished during the first leg, the shopper's own position serves as the
        // exit, and the final callback removes it there.
        const Engine::Vector3 exit = s ? s->RandomSpawnPoint() : c->transform().position();
        c->mover->MoveToPosition(exit, [self] {
            if (self) self->world().Destroy(&self->gameObject());
        });
    });
}

void Customer::LeaveWithoutRack() {
    // Spawned into a store with no rack free for it: it never came in, so it
    // leaves the count at once and goes back to the street.
    Engine::Log::warn("{}: no stocked rack free for this shopper; it leaves", gameObject().name());
    leaving_ = true;
    if (auto* shop = Shop()) {
        if (counted_) shop->DecrementCustomersInShopCount();
        counted_ = false;
        IsLeavingShop = true;
        Ref<Customer> self(this);
        mover->MoveToPosition(shop->RandomSpawnPoint(), [self] {
            if (self) self->world().Destroy(&self->gameObject());
        });
    }
}

// The order matters. leaving_ goes up first so that nested calls return, then sequences and
// pending arrivals are dropped so that no earlier step can resume, and only then are the holdings
// given back.
void Customer::ForceLeaveShop() {
    if (leaving_) return;
    leaving_ = true;
    StopAllSequences();
    if (auto* m = mover.get()) m->StopAndClear();
    if (auto* a = customerAnimator.get()) a->SwitchWalkingState(false);
    // Must come before FreeRack, which forgets the rack whose busy state is cleared here.
    ReleaseRackBusy();
    FreeRack();
    if (auto* desk = Cashbox::Instance(); desk && desk->IsInLine(*this)) desk->LeaveQueue(*this);
    IsMovingToCashbox = false;
    IsWaitingForCheck = false;
    // Started last, since StopAllSequences above would end the leaving sequence too.
    StartLeaving();
}

void Customer::OnDestroy() {
    // Whatever ended this shopper, the store's books must balance.
    ReleaseRackBusy();
    FreeRack();
    if (auto* desk = Cashbox::Instance(); desk && desk->IsInLine(*this)) desk->LeaveQueue(*this);
    // Still set if the shopper ended before its walk out reached the entry.
    if (counted_)
        if (auto* shop = Shop()) shop->DecrementCustomersInShopCount();
    counted_ = false;
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::Customer;
BOUTIQUE_COMPONENT(Customer)
