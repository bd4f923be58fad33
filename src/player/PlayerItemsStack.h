#pragma once
// The pile of bills carried in front of the character: fixed slot positions from
// the bottom up, bills jumping on and off, and the pile's sway while walking.
#include <cstdint>
#include <functional>
#include <vector>

#include "frame/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class PlayerItemsStack : public Brindlex::Utilities::Singleton<PlayerItemsStack> {
public:
    Engine::Ref<Engine::GameObject> stackPivot;       // parent of every settled bill
    float offset = 0;                                 // height between two slot positions
    Engine::Ref<Engine::GameObject> stackPointsRoot;  // children = slot positions, bottom up
    std::vector<Engine::Ref<Engine::GameObject>> stackItems;
    std::vector<Engine::Ref<Engine::GameObject>> flyingItems;
    int capacity = 0;  // taken from the slot count when created

    // --- seams until the character hub lands: the body's velocity and the carry pose ---
    std::function<Engine::Vector3()> velocitySource;
    std::function<void(bool)> switchStackState;  // PlayerAnimator.SwitchStackState
    std::function<bool()> inventoryIsEmpty;       // PlayerInventory.IsEmpty

    const std::vector<Engine::Ref<Engine::GameObject>>& StackItems() const { return stackItems; }
    bool IsEmpty() const;
    bool IsFull() const { return static_cast<int>(LiveCount(stackItems)) >= capacity; }
    // A bill is in flight. Bills that vanished mid-flight no longer count.
    bool IsLocked() const { return LiveCount(flyingItems) > 0; }
    bool HaveMoneyInStack() const;
    float Inertia() const { return inertia_; }
    const Engine::Vector3& InertiaDirection() const { return inertiaDirection_; }
    bool carryPose() const { return carryPose_; }

    int GetItemHeightIndexInStack(const Engine::Transform& item) const;
    const Engine::Transform& GetStackItemTargetTransform(const Engine::GameObject& item) const;
    // World pose of slot i; past the last slot the pile keeps growing straight up by `offset`.
    Engine::Vector3 SlotLocalPosition(int i) const;
    Engine::Vector3 SlotLocalEuler(int i) const;
    Engine::Vector3 SlotWorldPosition(int i) const;
    Engine::Quaternion SlotWorldRotation(int i) const;

    Engine::Sequence AddObjectToStack(Engine::Ref<Engine::GameObject> item);
    void SetNewCapacity(int newCapacity) { capacity = newCapacity; }
    // The saved balance shown as a pile at once; `billValue` is money per bill.
    void CreateMoneyStackAtStart(int64_t balance, int64_t billValue, const Engine::Prefab& bill);
    Engine::Sequence DropMoney(int64_t amount, Engine::Ref<Engine::GameObject> target);
    // Pays a build with `moneyObjectCount` bills; `onBillLanded` is the build's PartialMoneyBuild.
    Engine::Sequence BuildObject(Engine::Ref<Engine::GameObject> buildObject, int moneyObjectCount, int64_t billValue,
                                 std::function<void()> onBillLanded);

    // One frame of the sway with the body moving at `velocity`.
    void StepInertia(const Engine::Vector3& velocity, float dt);

    void Awake() override;
    void Update() override;

    static void Fields(Engine::FieldList<PlayerItemsStack>& f) {
        Singleton<PlayerItemsStack>::Fields(f);
        f("stackPivot", &PlayerItemsStack::stackPivot)("offset", &PlayerItemsStack::offset)(
            "stackPointsRoot", &PlayerItemsStack::stackPointsRoot)("capacity", &PlayerItemsStack::capacity);
    }

private:
    static size_t LiveCount(const std::vector<Engine::Ref<Engine::GameObject>>& v);
    void Prune();
    void SetCarryPose(bool on);
    void Settle(Engine::GameObject& bill, int slot);

    float inertia_ = 0;
    Engine::Vector3 inertiaDirection_{0};
    float safeOffset_ = 1;
    bool carryPose_ = false;
};

} // namespace Brindlex::Gameplay
