/*
 * Each good is a child object whose active flag is the stock: showing a slot adds a good, hiding
 * it takes one away, and the counts are read back from those flags. Restocking coroutines send
 * copies of bags flying to the rack and reserve their slots in itemsToEnable until they land,
 * while taking and robbing hide the slot at once and send a copy outwards. Once the flags have
 * changed, SyncShopLimit settles this rack's single unit in the shop's limit and UpdateLabel
 * refreshes the caption and the sign. isBusy_ is the mark those coroutines share while goods are
 * moving. Awake must have collected the slots before the rest is of use.
 */
#include "store/Rack.h"

#include <algorithm>
#include <cmath>

#include "characters/Assistant.h"
#include "frame/GameSettings.h"
#include "frame/GameState.h"
#include "frame/Level.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/WorldLabel.h"
#include "player/FlyObject.h"
#include "characters/Robber.h"
#include "player/PlayerInventory.h"
#include "player/PlayerItemsStack.h"
#include "services/QuilloSFX.h"
#include "services/Soundbank.h"
#include "services/SoundSystem.h"
#include "store/InterstitialOnTrigger.h"
#include "store/Shop.h"

namespace Brindlex::Gameplay {

void Rack::Fields(Engine::FieldList<Rack>& f) {
    InteractiveFields(f);
    f("emptyAtStart", &Rack::emptyAtStart)("assistantsPosition", &Rack::assistantsPosition)(
        "labelTransform", &Rack::labelTransform)("labelText", &Rack::labelText)(
        "labelShownTime", &Rack::labelShownTime)("itemsRoots", &Rack::itemsRoots)(
        "scaleRoot", &Rack::scaleRoot)("exclamationLabel", &Rack::exclamationLabel)(
        "animationDuration", &Rack::animationDuration)("inventory", &Rack::inventory)(
        "pitchIncreaseRate", &Rack::pitchIncreaseRate)("pitchDecreaseRate", &Rack::pitchDecreaseRate);
}

BOUTIQUE_COMPONENT(Rack)

namespace {
bool Holds(const std::vector<Engine::Ref<Engine::GameObject>>& v, const Engine::GameObject* g) {
    return std::any_of(v.begin(), v.end(), [&](auto& r) { return r.get() == g; });
}
// Null without a Level; the flying copies are then instantiated with no parent given.
Engine::Transform* LevelRoot() { return Level::Instance() ? &Level::Instance()->transform() : nullptr; }
} // namespace

void Rack::Awake() {
    // Slots are the direct children of the first root, in child order. That order matters later:
    // shoppers take from the front, robbers from the back, and restored goods fill the back.
    items.clear();
    if (!itemsRoots.empty() && itemsRoots.front())
        for (auto* c : itemsRoots.front()->transform().children()) items.emplace_back(&c->gameObject());
    // Sizes are recorded before any animation shrinks a slot, index for index with items, so
    // ShowSlotGrowing knows what to grow back to.
    slotScales_.clear();
    for (auto& s : items) slotScales_.push_back(s->transform().localScale());
    // Setup goes on after the error. StartInteractive repeats both tests before animating, and the
    // negated comparison also catches a NaN duration.
    if (!scaleRoot || !(animationDuration > 0)) Engine::Log::error("Неверная настройка {}", gameObject().name());
}

// A bag still in flight is not counted, because its slot stays hidden until the landing.
int Rack::ItemsLeft() const {
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](auto& s) { return s && s->activeSelf(); }));
}

bool Rack::IsEmpty() const {
    return std::none_of(items.begin(), items.end(), [](auto& s) { return s && s->activeSelf(); });
}

// A null slot keeps the rack from ever being full. With no slots at all, both IsFull and IsEmpty
// are true.
bool Rack::IsFull() const {
    return std::all_of(items.begin(), items.end(), [](auto& s) { return s && s->activeSelf(); });
}

// Hidden slots minus those a flying bag has already reserved. With 6 slots, 2 shown and 1 bag in
// the air, 4 are hidden and the result is 3, so a second restock cannot send a bag to a slot that
// is spoken for.
int Rack::Shortage() const {
    int hidden = 0, flying = 0;
    for (auto& s : items) {
        if (!s || s->activeSelf()) continue;
        ++hidden;
        if (Holds(itemsToEnable, s.get())) ++flying;
    }
    return hidden - flying;
}

PlayerInventory* Rack::Inventory() {
    if (!inventory) inventory = world().FindObjectOfType<PlayerInventory>();
    return inventory.get();
}

void Rack::StartInteractive() {
    InteractiveObject::StartInteractive();
    if (labelTransform) {
        // The authored size has to be read before it is zeroed, since ShowLabel animates back to
        // it.
        defaultLabelScale_ = labelTransform->transform().localScale();
        labelTransform->transform().setLocalScale(Engine::Vector3(0));
    }
    if (exclamationLabel) {
        // Size and shown state are settled here, ahead of UpdateLabel, so a rack that starts empty
        // sees a change from hidden to shown and plays the sign's entrance.
        exclamationLabelScale_ = exclamationLabel->transform().localScale();
        exclamationLabel->SetActive(false);
        exclamationShown_ = false;
    }
    auto* gs = Settings::GameSettings::Instance();
    // Goods restored from the save stay: the empty start is for a rack nobody stocked yet.
    if (!restored_ && (emptyAtStart || (gs && gs->emptyRacksBuild)))
        for (auto& s : items) s->SetActive(false);
    UpdateLabel();
    // Must precede the SyncShopLimit at the end, which counts nothing for a rack that has not
    // started.
    started_ = true;
    auto* shop = Shop::Instance();
    if (shop && shop->RoundInProgress() && scaleRoot && animationDuration > 0) {
        // Built during the round: grow into place.
        PlayAppearance();
    }
    // Stocked racks of a store still loading start counting when the round starts.
    if (auto* state = GameState::Instance(); state && state->State() != RoundState::InProgress && !roundToken_)
        roundToken_ = state->OnRoundStateChange.add([self = Engine::Ref<Rack>(this)](RoundState) {
            // The event may outlive the rack, so the callback goes through a Ref and does nothing
            // once the rack is gone.
            if (self) self->SyncShopLimit();
        });
    // Counts a rack built during the round at once; that one skipped the subscription above.
    SyncShopLimit();
}

// Safe to repeat, because counted_ remembers whether this rack's unit is in the limit and only a
// change reaches the shop. When three bags land on an empty rack, the first adds 1 and the other
// two leave the limit alone. Slot flags must be updated before the call, as IsEmpty reads them.
void Rack::SyncShopLimit() {
    auto* shop = Shop::Instance();
    if (!shop) return;
    const bool wanted = started_ && shop->RoundInProgress() && gameObject().activeInHierarchy() && !isBeingDestroyed() && !IsEmpty();
    if (wanted == counted_) return;
    counted_ = wanted;
    if (wanted) shop->IncrementMaxCustomersInShopCount();
    else shop->DecrementMaxCustomersInShopCount();
}

void Rack::OnEnable() {
    if (started_) SyncShopLimit();
}

// Gives the unit back directly instead of asking SyncShopLimit, so the result does not depend on
// what the active state reads during a disable. Clearing counted_ makes the second call, from
// OnDestroy, do nothing.
void Rack::OnDisable() {
    if (!counted_) return;
    counted_ = false;
    if (auto* shop = Shop::Instance()) shop->DecrementMaxCustomersInShopCount();
}

void Rack::OnDestroy() {
    OnDisable();
    if (auto* state = GameState::Instance(); state && roundToken_) state->OnRoundStateChange.remove(roundToken_);
    roundToken_ = 0;
}

void Rack::Update() {
    const float dt = Engine::Time::deltaTime();
    if (shownTime_ > 0) {
        shownTime_ -= dt;
        if (shownTime_ <= 0) {
            // Exactly 0 means hidden, which is what ShowLabel tests before it plays the entrance
            // again.
            shownTime_ = 0;
            if (auto* label = labelTransform.get()) {
                // An entrance still running would fight the shrink over the same scale, so it is
                // stopped first.
                Engine::TweenManager::Of(world()).Kill(&label->transform());
                Engine::Tweens::Scale(label->transform(), Engine::Vector3(0), 0.3f).SetEase(Engine::Ease::InBack);
            }
        }
    }
    // Undoes the rise Replenish adds per bag. At the default 0.1 per second, a rise of 0.5 fades
    // in about five seconds.
    if (currentPitch > kBasePitch) currentPitch -= pitchDecreaseRate * dt;
}

// The entrance plays only from the hidden state. While the label is up, another call just restarts
// the countdown, so repeated visits do not make it pop again.
void Rack::ShowLabel() {
    if (auto* label = labelTransform.get(); label && shownTime_ <= 0) {
        Engine::TweenManager::Of(world()).Kill(&label->transform());
        Engine::Tweens::Scale(label->transform(), defaultLabelScale_, 0.3f).SetEase(Engine::Ease::OutBack);
    }
    shownTime_ = labelShownTime;
}

void Rack::PerformPlayerActionWhenReached() {
    auto* inv = Inventory();
    auto* pile = PlayerItemsStack::Instance();
    const bool billsCarried = pile && pile->HaveMoneyInStack();
    // isReplenishing_ is tested besides isBusy_ because an assistant waiting its turn sets only
    // the former, and the player must not start in between. The label appears whether or not a
    // restock begins.
    if (!isReplenishing_ && !isBusy_ && !billsCarried && inv && inv->ItemsCount() > 0) StartSequence(Replenish());
    ShowLabel();
}

// Call after the slot flags have changed. With 2 of 6 slots shown the caption is "2/6" and the
// sign is off; at "0/6" the sign comes on.
void Rack::UpdateLabel() {
    labelCaption_ = std::to_string(ItemsLeft()) + "/" + std::to_string(items.size());
    if (auto* text = labelText.get()) text->text = labelCaption_;
    SwitchExclamationLabelState(IsEmpty());
}

void Rack::PlayAppearance() {
    // Grows out of the floor: wide first (x and z overshoot), then bouncing up.
    Engine::Transform& t = scaleRoot->transform();
    // The target size is read before zeroing. The caller has already checked that scaleRoot is set
    // and the duration is positive.
    const Engine::Vector3 scale = t.localScale();
    Engine::TweenManager::Of(world()).Kill(&t);
    t.setLocalScale(Engine::Vector3(0));
    auto axis = [&t](int i, float end, Engine::Ease ease, float duration) {
        Engine::Tweens::To<float>(
            t.gameObject(), [&t, i] { return t.localScale()[i]; },
            [&t, i](const float& v) {
                // Re-reads the whole scale and replaces one component, so three tweens with
                // different easing can run on the same transform without overwriting each other's
                // axes.
                Engine::Vector3 s = t.localScale();
                s[i] = v;
                t.setLocalScale(s);
            },
            end, duration)
            .SetEase(ease);
    };
    axis(0, scale.x, Engine::Ease::OutBack, animationDuration);
    axis(1, scale.y, Engine::Ease::OutBounce, animationDuration);
    axis(2, scale.z, Engine::Ease::OutBack, animationDuration);
}

void Rack::SwitchExclamationLabelState(bool show) {
    auto* sign = exclamationLabel.get();
    // UpdateLabel calls this after every stock change, so an unchanged state must not restart the
    // animation. exclamationShown_ flips at once, even though hiding takes 0.2 s to finish.
    if (!sign || show == exclamationShown_) return;
    exclamationShown_ = show;
    auto& tm = Engine::TweenManager::Of(world());
    Engine::Transform& t = sign->transform();
    if (show) {
        // A hide may still be under way, and its ending switches the sign off. It is settled
        // before SetActive(true), so the sign stays on.
        tm.Complete(&t);
        tm.Kill(&t);
        sign->SetActive(true);
        t.setLocalScale(Engine::Vector3(0));
        Engine::Tweens::Scale(t, exclamationLabelScale_, 0.3f).SetEase(Engine::Ease::OutBack);
    } else {
        tm.Kill(&t);
        // The sign is deactivated only after shrinking, and may be destroyed within that time,
        // hence the Ref in the callback.
        Engine::Ref<Engine::GameObject> ref(sign);
        Engine::Tweens::Scale(t, Engine::Vector3(0), 0.2f).SetEase(Engine::Ease::InBack).OnComplete([ref] {
            if (ref) ref->SetActive(false);
        });
    }
}

// First hidden slot from the front that no flying bag has reserved; null when each one is shown or
// reserved. Skipping reservations sends bags launched 0.08 s apart to different slots.
Engine::GameObject* Rack::NextFreeSlot() const {
    for (auto& s : items)
        if (s && !s->activeSelf() && !Holds(itemsToEnable, s.get())) return s.get();
    return nullptr;
}

void Rack::CreateBag(Engine::GameObject& bagOrigin, Engine::GameObject& slot) {
    // Reserved before the flight starts, so Shortage and NextFreeSlot leave this slot out until
    // the bag lands.
    itemsToEnable.emplace_back(&slot);
    Engine::GameObject* copy = world().Instantiate(bagOrigin, LevelRoot());
    copy->transform().setPosition(bagOrigin.transform().position());
    copy->transform().setRotation(bagOrigin.transform().rotation());
    // The copy hangs under the level root and no longer inherits the scale of the carrier's
    // parents, so it takes the bag's world scale to keep its size.
    copy->transform().setLocalScale(bagOrigin.transform().lossyScale());
    copy->SetActive(true);
    auto* fly = copy->AddComponent<FlyObject>();
    Engine::Ref<Rack> self(this);
    Engine::Ref<Engine::GameObject> slotRef(&slot);
    fly->OnJumpComplete += [self, slotRef] {
        if (!self || !slotRef) return;
        // The slot is shown first because the limit and the label both read its active flag. The
        // reservation goes next, along with any whose object has died.
        slotRef->SetActive(true);
        std::erase_if(self->itemsToEnable, [&](auto& r) { return !r || r == slotRef.get(); });
        self->SyncShopLimit();
        self->UpdateLabel();
    };
    fly->StartJump(slotRef, 0.0f);
}

Engine::Sequence Rack::Replenish() {
    isReplenishing_ = true;
    isBusy_ = true;
    auto* inv = Inventory();
    // The number of bags is fixed at the start: 5 carried against a shortage of 3 gives 3. The
    // inner max keeps the upper bound from falling below 0, which std::clamp requires.
    const int q = inv ? std::clamp(inv->ItemsCount(), 0, std::max(0, Shortage())) : 0;
    for (int i = 0; i < q; ++i) {
        // Slot and bag are looked up afresh on each turn, since stock, reservations and the
        // inventory can change during the wait. If either is missing, the turn passes without
        // moving anything.
        Engine::GameObject* slot = NextFreeSlot();
        Engine::GameObject* bag = inventory ? inventory->GetLastActiveBag() : nullptr;
        if (slot && bag) {
            // The copy takes its pose from the carried bag, so it is made before the bag is
            // removed.
            CreateBag(*bag, *slot);
            inventory->RemoveBag(bag);
            if (auto* sound = System::SoundSystem::Instance()) sound->PlayRackReplenish(this);
            Quillo::Audio::QuilloSFX::Play(System::Soundbank::Items::DROP_BAG, 1.8f, Engine::Vector3(0), currentPitch);
            // Each bag sounds higher than the last: at the default rates the first plays at 1.0
            // and the second at about 1.09, after the decay in Update.
            currentPitch += pitchIncreaseRate;
            Engine::Haptics::MediumImpact();
            InterstitialOnTrigger::Request(world());
        }
        co_await Engine::WaitForSeconds{kBagInterval};
    }
    // The last bags may still be flying here. Their reservations, not the flags, protect those
    // slots from a following restock.
    isReplenishing_ = false;
    isBusy_ = false;
}

Engine::Sequence Rack::AssistantReplenish(Engine::Ref<Assistant> assistant) {
    // Raised before the wait to keep the player from starting a restock while the assistant
    // queues.
    isReplenishing_ = true;
    co_await Engine::WaitWhile{[this] { return isBusy_; }};
    ShowLabel();
    isBusy_ = true;
    // Counted after the wait, because the hands and the shortage may both have changed by then.
    const int q = assistant ? std::clamp(assistant->ItemsCount(), 0, std::max(0, Shortage())) : 0;
    for (int i = 0; i < q; ++i) {
        Engine::GameObject* slot = NextFreeSlot();
        // The assistant can disappear between bags; the remaining turns then only wait, and the
        // flags are still cleared.
        Engine::GameObject* bag = assistant ? assistant->LastActiveBag() : nullptr;
        if (slot && bag) {
            CreateBag(*bag, *slot);
            bag->SetActive(false);
        }
        co_await Engine::WaitForSeconds{kBagInterval};
    }
    isReplenishing_ = false;
    isBusy_ = false;
}

Engine::SequenceHandle Rack::StartAssistantReplenish(Assistant& assistant) {
    return StartSequence(AssistantReplenish(Engine::Ref<Assistant>(&assistant)));
}

// A copy of the bag leaves the slot and jumps to the taker's bag, which shows
// once it lands (shoppers and the robber alike).
void Rack::FlyGoodToBag(Engine::GameObject& slot, Engine::GameObject& bag) {
    // Looks come from the receiving bag, position and rotation from the slot. That bag may be
    // hidden, so the copy is switched on explicitly.
    Engine::GameObject* copy = world().Instantiate(bag, LevelRoot());
    copy->transform().setPosition(slot.transform().position());
    copy->transform().setRotation(slot.transform().rotation());
    copy->SetActive(true);
    auto* fly = copy->AddComponent<FlyObject>();
    Engine::Ref<Engine::GameObject> target(&bag);
    fly->OnJumpComplete += [target] { if (target) target->SetActive(true); };
    fly->StartJump(target, 0.0f);
}

// The list is taken by value so that it lives in the coroutine's own frame across the waits.
Engine::Sequence Rack::TakeItems(std::vector<Engine::Ref<Engine::GameObject>> bagsToFill) {
    isBusy_ = true;
    auto* gs = Settings::GameSettings::Instance();
    const float cooldown = gs ? std::max(0.0f, gs->takeItemsCooldown) : 0.0f;
    for (auto& bag : bagsToFill) {
        Engine::GameObject* slot = nullptr;
        // Searched again for each bag, since the stock may have changed during the cooldown.
        for (auto& s : items)
            if (s && s->activeSelf()) { slot = s.get(); break; }
        // Someone else emptied it meanwhile: stop rather than take a good that is not there.
        if (!slot) break;
        if (bag) FlyGoodToBag(*slot, *bag);
        // Hidden at take-off, not on landing, so the good cannot be taken twice. The two calls
        // below need the new flag: taking the last good withdraws the rack from the limit.
        slot->SetActive(false);
        SyncShopLimit();
        UpdateLabel();
        co_await Engine::WaitForSeconds{cooldown};
    }
    isBusy_ = false;
}

Engine::Sequence Rack::Rob(Engine::Ref<Robber> robber) {
    isBusy_ = true;
    auto* gs = Settings::GameSettings::Instance();
    const float cooldown = gs ? std::max(0.0f, gs->takeItemsCooldown) : 0.0f;
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        Engine::GameObject* slot = items[static_cast<size_t>(i)].get();
        if (!slot || !slot->activeSelf()) continue;
        // Looked up again after each wait. A robber who is gone, or has no bag left to offer, ends
        // the robbery with the remaining goods in place.
        Robber* r = robber.get();
        Engine::GameObject* bag = r ? r->GetBagToEnable() : nullptr;
        if (!bag) break;
        r->IncrementStolenBags();
        FlyGoodToBag(*slot, *bag);
        slot->SetActive(false);
        SyncShopLimit();
        UpdateLabel();
        co_await Engine::WaitForSeconds{cooldown};
    }
    isBusy_ = false;
}

void Rack::ShowSlotGrowing(Engine::GameObject& slot, int index) {
    const Engine::Vector3 scale = index < static_cast<int>(slotScales_.size()) ? slotScales_[static_cast<size_t>(index)] : Engine::Vector3(1);
    // Active from the start, so the good counts as stock even while its growth is delayed.
    slot.SetActive(true);
    Engine::TweenManager::Of(world()).Kill(&slot.transform());
    slot.transform().setLocalScale(Engine::Vector3(0));
    // The delay follows the slot's index, not how many were shown: slot 4 starts after 0.6 s even
    // if slots 0 to 3 were already stocked.
    Engine::Tweens::Scale(slot.transform(), scale, 0.4f).SetEase(Engine::Ease::OutBack).SetDelay(static_cast<float>(index) * 0.15f);
}

void Rack::InstantReplenish() { InstantReplenishPartial(static_cast<int>(items.size())); }

// Only slots that were hidden count towards amount. With 2 of 6 shown, an amount of 3 leads to 5;
// a larger amount fills the rack, and zero or less shows nothing.
void Rack::InstantReplenishPartial(int amount) {
    int shown = 0;
    for (size_t i = 0; i < items.size() && shown < amount; ++i) {
        auto& s = items[i];
        if (!s || s->activeSelf()) continue;
        ShowSlotGrowing(*s, static_cast<int>(i));
        ++shown;
    }
    SyncShopLimit();
    UpdateLabel();
}

void Rack::SetActiveItems(int itemsCount) {
    const int slots = static_cast<int>(items.size());
    const int n = std::clamp(itemsCount, 0, slots);
    if (n != itemsCount) Engine::Log::warn("Rack '{}': {} saved goods for {} slots; showing {}", gameObject().name(), itemsCount, slots, n);
    // Goods go to the last slots: 2 of 6 shows indices 4 and 5 and hides the rest.
    for (int i = 0; i < slots; ++i) items[static_cast<size_t>(i)]->SetActive(i >= slots - n);
    // Keeps StartInteractive from clearing these goods if it has yet to run. The sync below counts
    // nothing before then either, and StartInteractive makes up for it.
    restored_ = true;
    UpdateLabel();
    SyncShopLimit();
}

void Rack::OnBuild() {
    // The search returns this rack as well; calling OnBuild on itself would recurse without end.
    for (auto* b : gameObject().GetComponentsInChildren<IBuildable>(true))
        if (b != static_cast<IBuildable*>(this)) b->OnBuild();
}

} // namespace Brindlex::Gameplay
