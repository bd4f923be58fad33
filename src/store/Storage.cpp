/*
 * Hands out bags to the player and to assistants at one storage spot. For the player, zone
 * callbacks flip playerIsInRange, and Update runs a countdown that ends in HandOutBag, which sends
 * a copy of the next bag slot flying; the inventory gains its item only when that copy lands. For
 * assistants, the caller asks for a bag directly, and the assistant's own hidden bag makes the
 * flight. The take interval and the pitch decay are static, so SetStats changes them for every
 * storage at once.
 */
#include "store/Storage.h"

#include <algorithm>
#include <cmath>

#include "characters/Assistant.h"
#include "characters/AssistantsController.h"
#include "frame/Level.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/WorldLabel.h"
#include "player/FlyObject.h"
#include "player/PlayerInventory.h"
#include "player/PlayerItemsStack.h"
#include "player/PlayerZone.h"
#include "services/QuilloSFX.h"
#include "services/Soundbank.h"
#include "services/SoundSystem.h"
#include "store/IStoreProgress.h"
#include "store/InterstitialOnTrigger.h"
#include "store/Rack.h"

namespace Brindlex::Gameplay {

void Storage::Fields(Engine::FieldList<Storage>& f) {
    f("itemSpawnPoint", &Storage::itemSpawnPoint)("assistantSpotsRoot", &Storage::assistantSpotsRoot)(
        "capacityText", &Storage::capacityText)("cooldownFill", &Storage::cooldownFill)("inventory", &Storage::inventory)(
        "pitchIncreaseRate", &Storage::pitchIncreaseRate);
}

BOUTIQUE_COMPONENT(Storage)

void Storage::SetStats(float takeTime) {
    // Written as a negated comparison so that NaN is refused too, since every comparison with NaN
    // is false; isfinite then refuses infinity. The interval is later used as a divisor, so it
    // must stay finite and above zero.
    if (!(takeTime > 0) || !std::isfinite(takeTime)) {
        Engine::Log::warn("Storage: bag take time {} must be above 0; using {} s", takeTime, kFallbackTakeTime);
        takeTime = kFallbackTakeTime;
    }
    itemTakeCooldown_ = takeTime;
    // The pitch loses 0.1 per take interval whatever the interval's length: at 2 s the rate is
    // 0.05 per second, and 2 s of it make 0.1.
    pitchDecreaseRate_ = 0.1f / takeTime;
}

void Storage::Awake() {
    auto& zone = PlayerZone::Ensure(gameObject(), PlayerZone::Kind::Trigger);
    // The callbacks hold a Ref and test it on each call, so a zone event that comes after the
    // storage is gone does nothing.
    Engine::Ref<Storage> self(this);
    zone.onEnter += [self](PlayerCharacter&) { if (auto* s = self.get()) s->OnPlayerEnter(); };
    zone.onExit += [self] { if (auto* s = self.get()) s->OnPlayerExit(); };
    assistantsSpots.clear();
    if (assistantSpotsRoot)
        for (auto* c : assistantSpotsRoot->transform().children()) assistantsSpots.emplace_back(&c->gameObject());
}

void Storage::Start() {
    if (capacityText) {
        // The authored scale has to be read before the first entry, because entering and leaving
        // tween the scale to and from zero and this value is the size the label grows back to.
        capacityTextScale_ = capacityText->transform().localScale();
        capacityText->SetActive(false);
    }
    if (auto* progress = StoreProgressOf(world()))
        SetStats(progress->GetGradeValue(System::Progression::UpgradeType::BagsTakeTime));
    if (auto* assistants = AssistantsController::Instance()) assistants->StorageEnabled(this);
}

PlayerInventory* Storage::Inventory() {
    // The lookup is repeated whenever the handle is empty, so an inventory that appears later is
    // still found. Callers must handle null.
    if (!inventory) inventory = world().FindObjectOfType<PlayerInventory>();
    return inventory.get();
}

void Storage::WriteLabel() {
    auto* inv = Inventory();
    // labelText_ is written even when there is no label object to show it. With 3 items and room
    // for 6 it reads "3/6".
    labelText_ = inv ? std::to_string(inv->ItemsCount()) + "/" + std::to_string(inv->Capacity()) : "0/0";
    if (auto* text = CapacityLabel()) text->text = labelText_;
}

Engine::WorldLabel* Storage::CapacityLabel() const {
    return capacityText ? capacityText->GetComponentInChildren<Engine::WorldLabel>(true) : nullptr;
}

void Storage::OnPlayerEnter() {
    playerIsInRange = true;
    cooldown = itemTakeCooldown_;  // the first bag comes one full interval after entering
    if (auto* label = capacityText.get()) {
        auto& tm = Engine::TweenManager::Of(world());
        // A shrink still running from a recent exit ends in a callback that hides the label. It is
        // finished and dropped before the label is switched on, so it cannot hide the label during
        // the new visit.
        tm.Complete(&label->transform());
        tm.Kill(&label->transform());
        label->SetActive(true);
        label->transform().setLocalScale(Engine::Vector3(0));
        Engine::Tweens::Scale(label->transform(), capacityTextScale_, 0.3f).SetEase(Engine::Ease::OutBack);
    }
    WriteLabel();
}

void Storage::OnPlayerExit() {
    playerIsInRange = false;
    if (auto* label = capacityText.get()) {
        // Stops a grow tween that is still running, so that two tweens do not write the same
        // scale.
        Engine::TweenManager::Of(world()).Kill(&label->transform());
        Engine::Ref<Engine::GameObject> ref(label);
        Engine::Tweens::Scale(label->transform(), Engine::Vector3(0), 0.3f).SetEase(Engine::Ease::InBack).OnComplete([ref] {
            // The label is hidden only once the shrink is done, and the handle is tested because
            // the label may be gone by then.
            if (ref) ref->SetActive(false);
        });
    }
}

void Storage::Update() {
    const float dt = Engine::Time::deltaTime();
    auto* inv = Inventory();
    // Out of range or full, the ring is emptied and the countdown stands still. It is not reset
    // here: entering the zone and each finished interval set it back to a full interval.
    if (!playerIsInRange || !inv || inv->IsFull()) {
        fill_ = 0;
    } else if (cooldown > 0) {
        cooldown -= dt;
        // The share of the interval already waited: with 0.25 s left of 1 s the ring is at 0.75.
        fill_ = 1.0f - cooldown / itemTakeCooldown_;
        if (cooldown <= 0) {
            auto* pile = PlayerItemsStack::Instance();
            // With money on the carried pile no bag is given, but the interval below restarts all
            // the same, so the next try comes one full interval later.
            if (!inv->IsFull() && !(pile && pile->HaveMoneyInStack())) HandOutBag(*inv);
            cooldown = itemTakeCooldown_;
        }
    } else {
        fill_ = 0;
    }
    if (auto* ring = cooldownFill.get()) ring->fillAmount = fill_;
    // The pitch sinks toward the base in every frame, in range or not. With the default step of
    // 0.2 per bag and 0.1 lost per interval, bags taken without a break sound at about 1.0, 1.1,
    // 1.2 and so on.
    if (currentPitch > kBasePitch) currentPitch -= pitchDecreaseRate_ * dt;
}

void Storage::HandOutBag(PlayerInventory& inv) {
    Engine::GameObject* slot = inv.GetNextInactiveBag();
    // The slot's parent is what the copy flies to, so a slot without one cannot be served.
    if (!slot || !slot->transform().parent()) return;
    Engine::Transform* levelRoot = Level::Instance() ? &Level::Instance()->transform() : nullptr;
    Engine::GameObject* copy = world().Instantiate(*slot, levelRoot);
    copy->SetActive(true);
    // The copy is reported as flying from the moment it exists. The IsFull check at the end of
    // this method therefore comes after the inventory knows of this bag.
    inv.AddFlyingItem(copy);
    const Engine::Vector3 spawn = itemSpawnPoint ? itemSpawnPoint->transform().position() : transform().position();
    copy->transform().setPosition(spawn);
    // The copy hangs under the level root, not under the slot's parents, so it takes the slot's
    // accumulated scale instead of its local one.
    copy->transform().setLocalScale(slot->transform().lossyScale());
    auto* fly = copy->AddComponent<FlyObject>();
    Engine::Ref<Storage> self(this);
    Engine::Ref<PlayerInventory> invRef(&inv);
    Engine::Ref<Engine::GameObject> copyRef(copy);
    // Storage, inventory and copy may each vanish during the flight, so each is tested by itself.
    // The copy is destroyed after RemoveFlyingItem has used its address, and the label is written
    // after AddItem.
    fly->OnJumpComplete += [self, invRef, copyRef] {
        if (invRef) {
            invRef->AddItem();
            invRef->RemoveFlyingItem(copyRef.get());
        }
        if (copyRef) copyRef->world().Destroy(copyRef.get());
        if (self) self->WriteLabel();
    };
    fly->StartJump(Engine::Ref<Engine::GameObject>(&slot->transform().parent()->gameObject()), slot->transform().localPosition(),
                   slot->transform().localEulerAngles());
    if (auto* sound = System::SoundSystem::Instance()) sound->PlaySound(System::SoundType::TakeBag);
    Quillo::Audio::QuilloSFX::Play(System::Soundbank::Cartoons::POP, 1, Engine::Vector3(0), currentPitch);
    // Raised after the sound is played, so the first bag of a streak sounds at the base pitch and
    // the following ones higher.
    currentPitch += pitchIncreaseRate;
    Engine::Haptics::MediumImpact();
    if (inv.IsFull()) InterstitialOnTrigger::Request(world());
}

std::vector<Assistant*> Storage::AssistantsOnSpots() const {
    std::vector<Assistant*> live;
    for (auto& a : assistantsOnSpots_)
        if (a) live.push_back(a.get());
    return live;
}

void Storage::TakePlaceByAssistant(Assistant& assistant) {
    // Handles of destroyed assistants are dropped first. The loop below then keeps an assistant
    // from being listed twice, and a repeated claim keeps its earlier position.
    std::erase_if(assistantsOnSpots_, [](auto& a) { return !a; });
    for (auto& a : assistantsOnSpots_)
        if (a.get() == &assistant) return;
    assistantsOnSpots_.emplace_back(&assistant);
}

void Storage::AssistantFreePlace(Assistant& assistant) {
    // By address as well: an assistant being destroyed already reads absent through its handle.
    std::erase_if(assistantsOnSpots_, [&](auto& a) { return !a || a.raw() == &assistant; });
}

Engine::GameObject* Storage::GetAvailableAssistantSpot() const {
    for (auto& spot : assistantsSpots) {
        if (!spot) continue;
        // A spot counts as held through the TakenSpot of a listed assistant. Both halves are
        // needed: being listed without TakenSpot set blocks no spot, and neither does a TakenSpot
        // whose owner is not listed here.
        const bool held = std::any_of(assistantsOnSpots_.begin(), assistantsOnSpots_.end(),
                                      [&](auto& a) { return a && a->TakenSpot.get() == spot.get(); });
        if (!held) return spot.get();
    }
    return nullptr;
}

bool Storage::SpawnItemForAssistant(Assistant& assistant) {
    Engine::GameObject* bag = assistant.FirstInactiveBag();
    Engine::Transform* hand = bag ? bag->transform().parent() : nullptr;
    if (!bag || !hand) return false;
    // The pose in the hand is read before SetParent, which rewrites the local values when the bag
    // changes parent.
    const Engine::Vector3 localPosition = bag->transform().localPosition();
    const Engine::Vector3 localEuler = bag->transform().localEulerAngles();
    const Engine::Vector3 localScale = bag->transform().localScale();
    bag->SetActive(true);
    // Out of the hand for the flight, so the bag does not follow the walking assistant
    // from the first frame; the jump puts it back at its own place in the hand.
    Engine::Transform* levelRoot = Level::Instance() ? &Level::Instance()->transform() : nullptr;
    bag->transform().SetParent(levelRoot, true);
    bag->transform().setPosition(itemSpawnPoint ? itemSpawnPoint->transform().position() : transform().position());
    auto* fly = bag->AddComponent<FlyObject>();
    Engine::Ref<Engine::GameObject> bagRef(bag);
    // While the bag hangs under the level root its local scale is relative to that root; back in
    // the hand it needs the value it had there.
    fly->OnJumpComplete += [bagRef, localScale] {
        if (bagRef) bagRef->transform().setLocalScale(localScale);
    };
    fly->StartJump(Engine::Ref<Engine::GameObject>(&hand->gameObject()), localPosition, localEuler);
    return true;
}

} // namespace Brindlex::Gameplay
