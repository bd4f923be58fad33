/*
 * Adds a one-time scene at the desk to an ordinary shopper. instance_ admits a single Karen at a
 * time, and the spawner watches it to learn when she has come and gone. MakeAScene puts the desk
 * into its scene state and CalmDown releases it; OnDestroy does the same if she goes while the
 * scene is still on.
 */
#include "characters/Karen.h"

#include "characters/Cashbox.h"
#include "characters/ICustomerShop.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerCharacter.h"
#include "ui/Pointer.h"

namespace Brindlex::Gameplay {

void Karen::OnCreated() {
    if (instance_ && instance_.get() != this) {
        Engine::Log::warn("Karen is already in shop!");
        // The base set-up is skipped for a duplicate, and instance_ keeps naming the first one.
        world().Destroy(&gameObject());
        return;
    }
    instance_.reset(this);
    Customer::OnCreated();
}

void Karen::OnFirstRun() {
    if (instance_.get() != this) return;  // the duplicate goes at the end of the frame
    Customer::OnFirstRun();
    if (auto* e = angryEmoji.get()) {
        // The authored scales are saved before any tween changes them; Pop grows the emojis back
        // to these.
        angryScale_ = e->transform().localScale();
        e->SetActive(false);
    }
    if (auto* e = happyEmoji.get()) {
        happyScale_ = e->transform().localScale();
        e->SetActive(false);
    }
}

void Karen::Pop(Engine::GameObject& emoji, Engine::Vector3 authored) {
    emoji.SetActive(true);
    // A tween still running would go on writing the scale, so it is killed before the reset to
    // zero.
    Engine::Tweens::Kill(emoji.transform());
    emoji.transform().setLocalScale(Engine::Vector3(0));
    Engine::Tweens::Scale(emoji.transform(), authored, kEmojiGrowTime).SetEase(Engine::Ease::OutBack);
}

void Karen::MakeAScene() {
    // calmed_ is not reset here, so she makes at most one scene. Without a desk nothing is marked,
    // and a later call can still succeed.
    if (scene_ || calmed_ || IsLeaving()) return;
    auto* desk = Cashbox::Instance();
    if (!desk) return;
    scene_ = true;
    if (Face) Face->SetAngry();
    if (auto* e = angryEmoji.get()) Pop(*e, angryScale_);
    desk->StartKarenScene();
    if (auto* a = CustomerAnimatorComponent(); a && a->AnimatorComponent()) a->AnimatorComponent()->SetTrigger("GetAngry");
    // Shoppers already on their way to a desk place queue behind her instead.
    for (auto* other : world().FindObjectsOfType<Customer>()) {
        if (other == this || other->IsKaren() || !other->IsMovingToCashbox) continue;
        // The old walk is cancelled before a new place is taken, or the shopper would keep heading
        // for the desk.
        if (auto* m = other->Mover()) m->StopAndClear();
        other->TakePlaceForKaren();
    }
    pointer_.reset(UI::Pointer::Create(world(), pointerPrefab, gameObject()));
}

void Karen::CalmDown() {
    if (!scene_) return;
    scene_ = false;
    calmed_ = true;
    if (auto* a = CustomerAnimatorComponent(); a && a->AnimatorComponent()) a->AnimatorComponent()->SetTrigger("Calm");
    if (Face) Face->SetHappy();
    if (auto* e = angryEmoji.get()) {
        Engine::Tweens::Kill(e->transform());
        // The emoji may be destroyed before the tween ends, so the callback holds a reference it
        // can test instead of a raw pointer.
        Engine::Ref<Engine::GameObject> ref(e);
        Engine::Tweens::Scale(e->transform(), Engine::Vector3(0), kEmojiGrowTime).SetEase(Engine::Ease::InBack).OnComplete([ref] {
            if (ref) ref->SetActive(false);
        });
    }
    if (auto* e = happyEmoji.get()) Pop(*e, happyScale_);
    if (auto* desk = Cashbox::Instance()) desk->CalmDownKaren();
    if (heartPrefab)
        if (auto* player = PlayerCharacter::Instance())
            if (auto* heart = world().Instantiate(*heartPrefab.get(), &transform())) {
                // The heart is her child but starts at the player. The jump's target is local, so
                // it flies to her own origin, raised by the player's height, and is destroyed on
                // arrival.
                heart->transform().setPosition(player->transform().position());
                heart->transform().setRotation(Engine::Quaternion{1, 0, 0, 0});
                Engine::Ref<Engine::GameObject> ref(heart);
                const float height = player->transform().position().y;
                Engine::Tweens::LocalJump(heart->transform(), {0, height, 0}, 2.0f, 1, kHeartFlightTime)
                    .SetEase(Engine::Ease::Linear)
                    .OnComplete([ref] {
                        if (ref) ref->world().Destroy(ref.get());
                    });
            }
    if (auto* p = pointer_.get()) world().Destroy(&p->gameObject());
    pointer_.reset();
}

// The cast holds because MakeAScene stores only what UI::Pointer::Create returns.
UI::Pointer* Karen::ScenePointer() const { return static_cast<UI::Pointer*>(pointer_.get()); }

void Karen::OnDestroy() {
    // A scene must never outlive her: the desk would hold every payment forever.
    if (scene_)
        if (auto* desk = Cashbox::Instance()) desk->CalmDownKaren();
    scene_ = false;
    if (auto* p = pointer_.get()) world().Destroy(&p->gameObject());
    // Only the registered Karen clears the slot; a duplicate being destroyed must leave the first
    // one in place.
    if (instance_.get() == this) instance_.reset();
    Customer::OnDestroy();
}

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::Karen;
BOUTIQUE_COMPONENT(Karen)
