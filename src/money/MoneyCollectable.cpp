/*
 * Moves a single bill through its life: onto the desk's pile, onto a drop point, into the player's
 * carried pile or away to a target. Desk jumps run as a sequence in JumpTo, drop-point jumps as
 * tweens on the transform, and ForceCompleteJump serves both. JoinCarriedPile credits the bill's
 * worth itself once it arrives. CollectWithoutStack credits nothing, so its callers must have paid
 * before. The routes on which the bill vanishes end in Remove, which decides between pool and
 * destruction.
 */
#include "money/MoneyCollectable.h"

#include <cmath>

#include "frame/GameSettings.h"
#include "money/BillValue.h"
#include "money/CashboxMoneyPile.h"
#include "money/PlayerMoney.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "player/FlyObject.h"
#include "player/MathParabola.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerItemsStack.h"
#include "ui/FlyingMoney.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(MoneyCollectable)

void MoneyCollectable::Awake() {
    // Written as a negated comparison so that NaN is caught along with negative values. A duration
    // of 0 makes later jumps land at once.
    if (!(jumpDuration >= 0) || !std::isfinite(jumpDuration)) {
        Engine::Log::warn("MoneyCollectable '{}': jumpDuration {} is out of range; using 0", gameObject().name(), jumpDuration);
        jumpDuration = 0;
    }
}

void MoneyCollectable::Remove() {
    // A pooled bill lives on after this call, so a jump left running would keep moving it.
    StopAllSequences();
    if (IsFromPool) {
        if (returnToPool) {
            returnToPool(gameObject());
        } else {
            // Without its pool at hand the bill is parked, not destroyed: the pool still owns it.
            Engine::Log::error("MoneyCollectable '{}': pooled bill has no pool to return to; deactivated", gameObject().name());
            gameObject().SetActive(false);
        }
        return;
    }
    world().Destroy(&gameObject());
}

void MoneyCollectable::PrepareToVanish(FlyObject& fly) {
    // The bill component may be gone by the time the flight ends, so the callback holds a Ref and
    // falls back to destroying the object.
    Engine::Ref<MoneyCollectable> self(this);
    fly.dispose = [self](Engine::GameObject& g) {
        if (self) self->Remove();
        else g.world().Destroy(&g);
    };
}

void MoneyCollectable::JumpToCashboxStack(CashboxMoneyPile& pile) {
    // Until landing sets this back, the pile leaves the bill out of its collection, although its
    // worth is added to the sum right here at take-off.
    canCollect_ = false;
    Engine::Vector3 position, euler;
    bool isFull = false;
    pile.AddMoneyToStack(&gameObject(), position, euler, isFull);
    const float height = jumpHeight * Engine::Random::Range(0.8f, 1.2f);
    // isFull becomes removeOnLanding: a bill without a place of its own flies to the top point and
    // disappears there.
    jump_ = StartSequence(JumpTo(position, Engine::Math::euler(euler), height, Engine::Ref<CashboxMoneyPile>(&pile), isFull));
}

Engine::Sequence MoneyCollectable::JumpTo(Engine::Vector3 target, Engine::Quaternion rotation, float height,
                                          Engine::Ref<CashboxMoneyPile> pile, bool removeOnLanding) {
    // ForceCompleteJump leaves this flag set, so a reused bill would otherwise skip its next jump.
    forceComplete_ = false;
    const Engine::Vector3 start = transform().position();
    const Engine::Quaternion startRotation = transform().rotation();
    float elapsed = 0;
    for (;;) {
        elapsed += Engine::Time::deltaTime();
        // At a duration of 0.4 s, 0.1 s of flight gives t = 0.25. The test for 0 comes first and
        // keeps the division from being reached.
        const float t = (forceComplete_ || jumpDuration <= 0) ? 1.0f : std::min(1.0f, elapsed / jumpDuration);
        transform().setPosition(MathParabola::Parabola(start, target, height, t));
        transform().setRotation(glm::slerp(startRotation, rotation, t));
        // Checked after the move, so the last pass puts the bill exactly on its target.
        if (t >= 1.0f) break;
        co_await Engine::NextFrame{};
    }
    if (pile) pile->RemoveFlyingMoney(&gameObject());
    canCollect_ = true;
    // Must stay last: it stops this bill's sequences, this one included, and may destroy the bill.
    if (removeOnLanding) Remove();
}

void MoneyCollectable::ForceCompleteJump() {
    forceComplete_ = true;
    // Completing the tweens runs the drop-point landing now, so the caller sees it landed.
    Engine::TweenManager::Of(world()).Complete(static_cast<const void*>(&transform()));
}

void MoneyCollectable::JumpToStockObjectStack(Engine::Transform& targetPoint, std::function<void()> onJumpComplete) {
    auto& tweens = Engine::TweenManager::Of(world());
    // Clears tweens left from an earlier jump, which would pull the same transform elsewhere.
    tweens.Kill(static_cast<const void*>(&transform()));
    // The end pose is read once, so a point that moves during the jump is not followed.
    const Engine::Vector3 end = targetPoint.position();
    const Engine::Quaternion endRotation = targetPoint.rotation();
    if (jumpDuration <= 0) {
        transform().setPosition(end);
        transform().setRotation(endRotation);
        if (onJumpComplete) onJumpComplete();
        return;
    }
    Engine::Tweens::RotateQuaternion(transform(), endRotation, jumpDuration).SetEase(Engine::Ease::Linear);
    Engine::Tweens::Jump(transform(), end, jumpHeight, 1, jumpDuration)
        .SetEase(Engine::Ease::Linear)
        .OnComplete(std::move(onJumpComplete));
}

Engine::SequenceHandle MoneyCollectable::CollectFromStockObject() {
    Engine::TweenManager::Of(world()).Kill(static_cast<const void*>(&transform()));
    auto* player = PlayerCharacter::Instance();
    PlayerMoney* wallet = player ? player->Money() : nullptr;
    PlayerItemsStack* pile = player ? player->Stack() : nullptr;
    // Without a player both pointers are null: the bill is removed and nothing is credited.
    if (!pile || pile->IsFull()) {
        // Nowhere to stand on the pile: the worth is the player's now, the bill goes.
        if (wallet) wallet->AddMoney(BillValue::Current(), 0);
        if (pile) CollectWithoutStack(Engine::Ref<Engine::GameObject>(pile->stackPivot ? pile->stackPivot.get() : &pile->gameObject()));
        else Remove();
        return {};
    }
    return StartSequence(JoinCarriedPile(false));
}

Engine::Sequence MoneyCollectable::JoinCarriedPile(bool raiseJumpEnd) {
    Engine::Ref<Engine::GameObject> self(&gameObject());
    // The bill can be destroyed during this wait, so self is tested before any member is used
    // again. With no carried pile there is no wait and the credit follows at once.
    if (auto* pile = PlayerItemsStack::Instance()) co_await pile->AddObjectToStack(self);
    if (!self) co_return;  // gone on the way: nothing to credit for a bill that never arrived
    auto* player = PlayerCharacter::Instance();
    if (auto* wallet = player ? player->Money() : nullptr) wallet->AddMoney(BillValue::Current(), 0);
    else Engine::Log::error("MoneyCollectable '{}': no wallet to credit the bill to", gameObject().name());
    if (raiseJumpEnd) OnJumpEnd.invoke();
}

void MoneyCollectable::Collect(CashboxMoneyPile* pile) {
    // Has to precede StartSequence below, which it would otherwise stop as well.
    StopAllSequences();
    if (auto* a = anchor.get()) {
        Engine::Tweens::Kill(a->transform());
        Engine::Tweens::LocalMoveY(a->transform(), 0.0f, 0.2f);
    }
    if (pile) pile->RemoveMoneyFromStack(&gameObject());
    StartSequence(JoinCarriedPile(true));
}

void MoneyCollectable::CollectWithoutStack(Engine::Ref<Engine::GameObject> target) {
    StopAllSequences();
    // With the HUD flight a coin icon carries the bill to the counter (its worth was
    // credited by the caller) and the bill itself is gone at once.
    if (auto* settings = Settings::GameSettings::Instance(); settings && settings->MoneyFly()) {
        const Engine::Vector3 from = anchor ? anchor->transform().position() : transform().position();
        // If no icon can be spawned, the bill falls through to the ordinary flight.
        if (UI::FlyingMoney::Spawn(world(), from, 0)) {
            Remove();
            return;
        }
    }
    if (!target) {
        Remove();
        return;
    }
    auto* fly = gameObject().AddComponent<FlyObject>();
    // Set before the jump starts, so that its end goes through Remove and a pooled bill returns to
    // its pool.
    PrepareToVanish(*fly);
    fly->StartJump(target, 0.0f);
}

} // namespace Brindlex::Gameplay
