#pragma once
// One bill: worth one bill's value of the store. It jumps onto the desk's pile,
// onto a generator's drop point or away to the player; a bill taken from the
// object pool goes back to the pool, never destroyed behind the pool's back.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Engine {
class Transform;
}

namespace Brindlex::Gameplay {

class CashboxMoneyPile;
class FlyObject;

class MoneyCollectable : public Engine::Component {
public:
    float jumpHeight = 1;
    float jumpDuration = 0.4f;
    Engine::Ref<Engine::GameObject> anchor;
    Engine::Event<> OnJumpEnd;
    bool IsFromPool = false;
    // Set by whoever took the bill from the pool: hands it back.
    std::function<void(Engine::GameObject&)> returnToPool;

    bool CanCollect() const { return canCollect_; }

    // Returned to the pool when pooled, else destroyed.
    void Remove();
    // Makes a jump of `fly` end in Remove() instead of a plain destroy.
    void PrepareToVanish(FlyObject& fly);

    // A shopper's payment jumps onto the desk's pile.
    void JumpToCashboxStack(CashboxMoneyPile& pile);
    // Leaves toward `target` (the player's money target) and is removed on landing;
    // with the HUD flight on, a coin icon flies to the counter instead and the bill goes at once.
    void CollectWithoutStack(Engine::Ref<Engine::GameObject> target);
    // A money generator's bill jumps onto one of its drop points; `onJumpComplete`
    // runs on landing (also when ForceCompleteJump lands it early).
    void JumpToStockObjectStack(Engine::Transform& targetPoint, std::function<void()> onJumpComplete);
    // A generator's bill joins the player's carried pile, then credits one bill's
    // worth. When the pile is full the worth is credited at once and the bill
    // vanishes into the pile instead of growing it past its slots.
    Engine::SequenceHandle CollectFromStockObject();
    // Lands a running jump now: a generator's drop-point jump at once (its landing
    // callback runs inside this call), a desk jump on its next step.
    void ForceCompleteJump();
    // Leaves the desk's pile for the player's carried pile, credits one bill's worth
    // on arrival and raises OnJumpEnd (the carried-stack mode).
    void Collect(CashboxMoneyPile* pile);

    void Awake() override;

    static void Fields(Engine::FieldList<MoneyCollectable>& f) {
        f("jumpHeight", &MoneyCollectable::jumpHeight)("jumpDuration", &MoneyCollectable::jumpDuration)(
            "anchor", &MoneyCollectable::anchor)("IsFromPool", &MoneyCollectable::IsFromPool);
    }

private:
    Engine::Sequence JumpTo(Engine::Vector3 target, Engine::Quaternion rotation, float height, Engine::Ref<CashboxMoneyPile> pile, bool removeOnLanding);
    Engine::Sequence JoinCarriedPile(bool raiseJumpEnd);
    bool canCollect_ = true;
    bool forceComplete_ = false;
    Engine::SequenceHandle jump_;
};

} // namespace Brindlex::Gameplay
