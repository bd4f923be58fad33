/*
 * Keeps a pile of bills as a list of handles ordered bottom to top, where a bill's place in the
 * list is the slot it stands in. Bills are added at the end and leave from the end, through
 * sequences that run over several frames and share the list with each other. A bill in the air is
 * also listed in flyingItems, which is what locks the pile. Bills can be destroyed at any time, so
 * dead handles are skipped when counting and pruned before the last entry is used. Awake has to
 * run first, since slot heights past the last slot rest on the spacing it settles.
 */
#include "player/PlayerItemsStack.h"

#include <algorithm>
#include <cmath>

#include "frame/GameSettings.h"
#include "money/MoneyCollectable.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "player/FlyObject.h"
#include "player/JumpSettings.h"
#include "player/MathParabola.h"
#include "player/StackItem.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(PlayerItemsStack)

size_t PlayerItemsStack::LiveCount(const std::vector<Engine::Ref<Engine::GameObject>>& v) {
    return static_cast<size_t>(std::count_if(v.begin(), v.end(), [](auto& r) { return static_cast<bool>(r); }));
}

// Erasing moves later bills down the list, so a new bill's slot is only right when worked out
// after this call.
void PlayerItemsStack::Prune() {
    std::erase_if(stackItems, [](auto& r) { return !r; });
    std::erase_if(flyingItems, [](auto& r) { return !r; });
}

// Looks at live handles, so a list holding nothing but destroyed bills is empty here even before
// Prune has run.
bool PlayerItemsStack::IsEmpty() const { return LiveCount(stackItems) == 0; }

bool PlayerItemsStack::HaveMoneyInStack() const {
    for (auto& r : stackItems)
        if (r && r->GetComponent<MoneyCollectable>()) return true;
    return false;
}

void PlayerItemsStack::Awake() {
    // When registration is refused, capacity and spacing are left as they were.
    if (!RegisterInstance()) return;
    const int slots = stackPointsRoot ? stackPointsRoot->transform().childCount() : 0;
    // A positive capacity is kept even if it differs from the number of slots.
    if (capacity <= 0) capacity = slots;
    // The level of a bill is its height over the first slot divided by the spacing:
    // a spacing of 0 would divide by zero, so measure the slots instead.
    safeOffset_ = offset;
    // The negated comparison also catches NaN, and the second test catches infinity.
    if (!(offset > 0) || !std::isfinite(offset)) {
        float measured = 0;
        if (slots >= 2)
            measured = stackPointsRoot->transform().GetChild(1)->localPosition().y - stackPointsRoot->transform().GetChild(0)->localPosition().y;
        // Slots at equal or falling heights give no usable spacing, and neither does a single
        // slot, so 1 stands in.
        safeOffset_ = measured > 0 ? measured : 1.0f;
        Engine::Log::warn("PlayerItemsStack '{}': offset {} must be above 0; using {}", gameObject().name(), offset, safeOffset_);
    }
}

int PlayerItemsStack::GetItemHeightIndexInStack(const Engine::Transform& item) const {
    const float base = stackPointsRoot && stackPointsRoot->transform().childCount() > 0
                           ? stackPointsRoot->transform().GetChild(0)->localPosition().y
                           : 0.0f;
    // Rounds to the nearest level: with the first slot at 0.5 and a spacing of 0.2, a bill at 0.9
    // gives 2. Truncating could turn a 1.9999 into 1.
    return static_cast<int>(Engine::roundHalfEven((item.localPosition().y - base) / safeOffset_));
}

// Finds the bill by identity in the pile. One that is not there, or whose index has no matching
// child under the pivot, gets its own transform back.
const Engine::Transform& PlayerItemsStack::GetStackItemTargetTransform(const Engine::GameObject& item) const {
    int index = -1;
    for (size_t i = 0; i < stackItems.size(); ++i)
        if (stackItems[i].get() == &item) index = static_cast<int>(i);
    if (stackPivot && index >= 0 && index < stackPivot->transform().childCount())
        return *stackPivot->transform().GetChild(index);
    return item.transform();
}

Engine::Vector3 PlayerItemsStack::SlotLocalPosition(int i) const {
    const int slots = stackPointsRoot ? stackPointsRoot->transform().childCount() : 0;
    if (slots == 0) return {0, safeOffset_ * static_cast<float>(i), 0};
    if (i < slots) return stackPointsRoot->transform().GetChild(i)->localPosition();
    // With 10 slots, index 10 sits one spacing above the last slot and index 12 sits three above
    // it (12 - 10 + 1).
    return stackPointsRoot->transform().GetChild(slots - 1)->localPosition() + Engine::Vector3(0, safeOffset_ * static_cast<float>(i - slots + 1), 0);
}

Engine::Vector3 PlayerItemsStack::SlotLocalEuler(int i) const {
    const int slots = stackPointsRoot ? stackPointsRoot->transform().childCount() : 0;
    if (slots == 0) return {0, 0, 0};
    // Indices past the last slot reuse its angles, so the extra bills line up with the top one.
    return stackPointsRoot->transform().GetChild(std::min(i, slots - 1))->localEulerAngles();
}

// Slot positions are local to the points root; the pivot stands in when there is none, and with
// neither the local value is used as the world value.
Engine::Vector3 PlayerItemsStack::SlotWorldPosition(int i) const {
    const Engine::Transform* root = stackPointsRoot ? &stackPointsRoot->transform() : stackPivot ? &stackPivot->transform() : nullptr;
    return root ? root->TransformPoint(SlotLocalPosition(i)) : SlotLocalPosition(i);
}

Engine::Quaternion PlayerItemsStack::SlotWorldRotation(int i) const {
    const Engine::Transform* root = stackPointsRoot ? &stackPointsRoot->transform() : stackPivot ? &stackPivot->transform() : nullptr;
    const Engine::Quaternion local = Engine::Math::euler(SlotLocalEuler(i));
    // The slot's own rotation is applied first and the root's on top of it.
    return root ? root->rotation() * local : local;
}

void PlayerItemsStack::SetCarryPose(bool on) {
    // Stored before the callback, so a listener that asks for the pose sees the new one.
    carryPose_ = on;
    if (switchStackState) switchStackState(on);
}

void PlayerItemsStack::Settle(Engine::GameObject& bill, int slot) {
    if (stackPivot) bill.transform().SetParent(&stackPivot->transform(), false);
    bill.transform().setLocalPosition(SlotLocalPosition(slot));
    bill.transform().setLocalEulerAngles(SlotLocalEuler(slot));
    auto* item = bill.AddComponent<StackItem>();
    item->stack = this;
}

// The bill joins the pile before it lands, which reserves its slot: two bills jumping on together
// aim at different places.
Engine::Sequence PlayerItemsStack::AddObjectToStack(Engine::Ref<Engine::GameObject> item) {
    if (!item) co_return;
    flyingItems.push_back(item);
    item->transform().SetParent(nullptr, true);
    SetCarryPose(true);
    const Engine::Vector3 start = item->transform().position();
    // A dead entry would push the new bill too high: three live bills and one dead would give slot
    // 4 instead of 3.
    Prune();
    stackItems.push_back(item);
    const int slot = static_cast<int>(stackItems.size()) - 1;
    const JumpSettings jump = JumpSettings::Current();
    float progress = 0;
    for (;;) {
        // The bill may be destroyed between frames. Its dead handles stay behind, uncounted, until
        // the next Prune.
        if (!item) co_return;
        if (progress >= 1.0f) break;
        progress = jump.Advance(progress, Engine::Time::deltaTime());
        // The start is fixed but the slot is looked up every frame, because the character can move
        // during the jump.
        item->transform().setPosition(MathParabola::Parabola(start, SlotWorldPosition(slot), jump.jumpHeight, progress));
        item->transform().setRotation(FlyObject::Nlerp(item->transform().rotation(), SlotWorldRotation(slot), progress));
        co_await Engine::NextFrame{};
    }
    Settle(*item, slot);
    std::erase_if(flyingItems, [&](auto& r) { return r == item.get() || !r; });
}

void PlayerItemsStack::CreateMoneyStackAtStart(int64_t balance, int64_t billValue, const Engine::Prefab& bill) {
    int64_t n = Engine::Money::div(balance, billValue);
    if (n <= 0 || !bill) return;
    // A large balance would stand for millions of bills: the pile shows at most its
    // slots (or a hundred bills when it has none); the wallet keeps the whole sum.
    n = std::min<int64_t>(n, capacity > 0 ? capacity : 100);
    // Slots are numbered from 0, so this expects an empty pile.
    for (int64_t i = 0; i < n; ++i) {
        Engine::GameObject* b = world().Instantiate(*bill.get());
        stackItems.push_back(b);
        Settle(*b, static_cast<int>(i));
    }
    SetCarryPose(true);
}

// Here amount is a number of bills, sent one per frame. The sequence ends once the last has left,
// without waiting for it to land.
Engine::Sequence PlayerItemsStack::DropMoney(int64_t amount, Engine::Ref<Engine::GameObject> target) {
    for (;;) {
        Prune();
        if (amount <= 0 || stackItems.empty()) {
            // Dropping 3 of 5 bills keeps the pose; it ends only when none remain.
            if (IsEmpty()) SetCarryPose(false);
            co_return;
        }
        Engine::Ref<Engine::GameObject> bill = stackItems.back();
        flyingItems.push_back(bill);
        auto* fly = bill->AddComponent<FlyObject>();
        if (auto* money = bill->GetComponent<MoneyCollectable>()) money->PrepareToVanish(*fly);
        // The jump may outlast the pile, so the handler holds a handle to it and checks that
        // first. It is attached before StartJump so the landing cannot be missed.
        fly->OnJumpComplete += [self = Engine::Ref<PlayerItemsStack>(this), bill] {
            if (self) std::erase_if(self->flyingItems, [&](auto& r) { return r == bill.get(); });
        };
        fly->StartJump(target, 0.0f);
        stackItems.pop_back();
        --amount;
        co_await Engine::NextFrame{};
    }
}

Engine::Sequence PlayerItemsStack::BuildObject(Engine::Ref<Engine::GameObject> buildObject, int moneyObjectCount,
                                               int64_t billValue, std::function<void()> onBillLanded) {
    // A remaining cost below one bill's worth gives a count of 0: nothing to send.
    if (moneyObjectCount <= 0) co_return;
    auto* gs = Settings::GameSettings::Instance();
    float buildTime = gs ? gs->minBuildTime : 0.0f;
    if (gs && billValue < moneyObjectCount)
        buildTime = Engine::Math::lerp(gs->minBuildTime, gs->maxBuildTime,
                                       Engine::Math::clamp01(static_cast<float>(moneyObjectCount - billValue) / 90.0f));
    // Spreads the build time over the bills: 2 seconds for 40 bills is one every 0.05. The early
    // return above keeps the divisor over 0.
    const float delay = buildTime / static_cast<float>(moneyObjectCount);
    int paid = 0;
    for (;;) {
        Prune();
        if (stackItems.empty()) co_return;
        Engine::Ref<Engine::GameObject> bill = stackItems.back();
        auto* fly = bill->AddComponent<FlyObject>();
        if (auto* money = bill->GetComponent<MoneyCollectable>()) money->PrepareToVanish(*fly);
        fly->OnJumpComplete += [self = Engine::Ref<PlayerItemsStack>(this), bill, onBillLanded] {
            // Runs while the bill is still listed as flying, so the pile counts as locked during
            // the callback.
            if (onBillLanded) onBillLanded();
            if (self) std::erase_if(self->flyingItems, [&](auto& r) { return r == bill.get(); });
        };
        flyingItems.push_back(bill);
        fly->StartJump(buildObject, 0.0f);
        stackItems.pop_back();
        // Bags in the inventory keep the pose up after the last bill leaves; without that hook the
        // empty pile decides alone.
        if (IsEmpty() && (!inventoryIsEmpty || inventoryIsEmpty())) SetCarryPose(false);
        co_await Engine::WaitForSeconds{delay};
        // Checked before the next pass looks for an empty pile, so a payment using up the very
        // last bill still waits until that bill is gone.
        if (++paid == moneyObjectCount) {
            auto landed = [bill] { return !bill; };  // owns a handle: bound to a local (see Sequence.h)
            co_await Engine::WaitUntil{landed};
            co_return;
        }
    }
}

// Inertia stays between 0 and 1, rising while the body moves faster than the dead zone and falling
// otherwise. The direction is kept while it falls.
void PlayerItemsStack::StepInertia(const Engine::Vector3& v, float dt) {
    auto* gs = Settings::GameSettings::Instance();
    if (!gs) return;
    if (glm::length(v) >= gs->deadZone) {
        Engine::Vector3 d = inertiaDirection_ + v;
        const float len = glm::length(d);
        // Shortens the vector without turning it: (3, 0, 4) has length 5, and a limit of 2 scales
        // it to (1.2, 0, 1.6).
        if (len > gs->maxInertiaVectorMagnitude && len > 0) d *= std::max(0.0f, gs->maxInertiaVectorMagnitude) / len;
        inertiaDirection_ = d;
        inertia_ = std::min(1.0f, inertia_ + dt * gs->inertiaGainSpeed);
    } else if (gs->linearInertiaDecrease) {
        inertia_ = std::max(0.0f, inertia_ - gs->inertiaDecreaseSpeed * dt);
    } else {
        // Takes away a share of what is left: from 0.8, a speed of 2 and a step of 0.02 remove a
        // fifth, leaving 0.64.
        inertia_ = Engine::Math::clamp01(Engine::Math::lerp(inertia_, 0.0f, gs->inertiaDecreaseSpeed * 5.0f * dt));
    }
}

void PlayerItemsStack::Update() {
    // With no bills the sway is frozen, and the next pile starts from the values left here.
    if (IsEmpty()) return;
    StepInertia(velocitySource ? velocitySource() : Engine::Vector3(0), Engine::Time::deltaTime());
}

} // namespace Brindlex::Gameplay
