#pragma once
// A robber: sneaks in, empties a stocked rack into his bags and runs out, shown
// on screen by an edge pointer. A player who comes within his detection range
// before he starts running catches him: he stops, then runs out anyway and on
// his way drops a money pile worth what he took. He is not a shopper: he does
// not count in the store's shoppers and claims no rack.
#include <vector>

#include "characters/CharacterMover.h"
#include "characters/ICustomerRack.h"
#include "characters/RobberAnimator.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class Robber : public Engine::Component {
public:
    static constexpr float kCaughtEmojiLife = 5.0f;
    static constexpr float kDropDelayMargin = 1.2f;  // runs longer than this × delayBeforeMoneyDrop drop on the way

    Engine::Ref<CharacterMover> mover;
    Engine::Ref<RobberAnimator> robberAnimator;
    std::vector<Engine::Ref<Engine::GameObject>> bags;  // in his hands, hidden at start
    int racksToRob = 1;
    float sneakSpeed = 2.5f;
    float runSpeed = 6.0f;
    float playerDetectRange = 2.0f;
    int bagsInOneHandCount = 3;
    float delayOnCatch = 1.0f;
    Engine::Prefab caughtEmojiPrefab;  // optional
    Engine::Prefab pointerPrefab;      // a plain pointer when unset
    Engine::Prefab moneyDropPrefab;    // a Tips template
    float delayBeforeMoneyDrop = 0.5f;

    // --- the rack's robbing sequence asks these ---
    // Bag object number stolenBags, or the last one once every bag holds loot; none without bags.
    Engine::GameObject* GetBagToEnable() const;
    void IncrementStolenBags();

    int StolenBags() const { return stolenBags_; }
    bool IsRunningAway() const { return isRunningAway_; }
    bool WasCaught() const { return caught_; }
    ICustomerRack* TargetRack() const { return rackLife_ ? targetRack_ : nullptr; }
    // The money pile he dropped, once dropped (gone again once collected).
    Engine::GameObject* DroppedMoney() const { return dropped_.get(); }
    int64_t DroppedAmount() const { return droppedAmount_; }
    bool IsStealing() const { return robCoroutine_.running(); }
    Engine::Component* ScreenPointer() const { return pointer_.get(); }

    // Caught by the player (also what the detection check calls).
    void Catch();
    // The worth of one stolen bag: the store-scaled cash one shopper's bag pays.
    int64_t BagWorth() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<Robber>& f) {
        f("mover", &Robber::mover)("robberAnimator", &Robber::robberAnimator)("bags", &Robber::bags)("racksToRob", &Robber::racksToRob)(
            "sneakSpeed", &Robber::sneakSpeed)("runSpeed", &Robber::runSpeed)("playerDetectRange", &Robber::playerDetectRange)(
            "bagsInOneHandCount", &Robber::bagsInOneHandCount)("delayOnCatch", &Robber::delayOnCatch)(
            "caughtEmojiPrefab", &Robber::caughtEmojiPrefab)("pointerPrefab", &Robber::pointerPrefab)(
            "moneyDropPrefab", &Robber::moneyDropPrefab)("delayBeforeMoneyDrop", &Robber::delayBeforeMoneyDrop);
    }

private:
    void ChooseRack();
    void RunOut();
    void DestroyPointer();
    void ReleaseRack();
    void DropMoney();
    Engine::Sequence Robbing();
    Engine::Sequence Caught();

    ICustomerRack* targetRack_ = nullptr;
    Engine::Ref<Engine::Component> rackLife_;
    int stolenBags_ = 0;
    bool isRunningAway_ = false;
    bool caught_ = false;
    Engine::SequenceHandle robCoroutine_;
    Engine::Ref<Engine::Component> pointer_;
    Engine::Ref<Engine::GameObject> dropped_;
    int64_t droppedAmount_ = 0;
};

} // namespace Brindlex::Gameplay
