#pragma once
// A heap of bills placed in the store with a fixed worth. The player walks into
// it once (its trigger, followed by the object's PlayerZone): the whole sum is credited at once, the bills leave a few per physics
// step, and the heap is remembered in the progress file so it never comes back.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

namespace Brindlex::Gameplay {

class PlayerCharacter;

class MoneyHeap : public Engine::Component {
public:
    static constexpr float kRemoveDelay = 3.0f;  // seconds from the last bill to the heap's removal

    int64_t totalAmount = 0;                   // written unscaled; scaled to the store at start
    Engine::Ref<Engine::GameObject> moneyRoot;  // its active children are the heap's bills
    Engine::Ref<Engine::Collider> selfCollider; // the heap's trigger; the one on this object when unset
    int objectsPerTick = 1;                     // bills taken per physics step while collecting
    std::vector<Engine::Ref<Engine::GameObject>> moneyStack;  // the bills still on the heap

    bool IsCollectingMoney() const { return isCollectingMoney_; }
    // The player has walked into the heap (it is being or has been collected).
    bool IsCollected() const { return collected_; }

    // The heap's name is in the saved list of collected heaps (letter case ignored).
    static bool IsSavedAsCollected(const std::string& heapName);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    // Collects the heap into this player's wallet; does nothing the second time.
    void CollectBy(PlayerCharacter& player);

    static void Fields(Engine::FieldList<MoneyHeap>& f) {
        f("totalAmount", &MoneyHeap::totalAmount)("moneyRoot", &MoneyHeap::moneyRoot)("selfCollider", &MoneyHeap::selfCollider)(
            "objectsPerTick", &MoneyHeap::objectsPerTick)("moneyStack", &MoneyHeap::moneyStack);
    }

private:
    void Finish();

    bool isCollectingMoney_ = false;
    bool collected_ = false;
    Engine::Ref<Engine::GameObject> flyTarget_;
};

} // namespace Brindlex::Gameplay
