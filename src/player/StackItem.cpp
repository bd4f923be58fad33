/*
 * Sways a single bill of the pile around the rest pose it had when it woke. Awake records that
 * pose and the bill's level, and Update turns the pile's inertia into a sine factor that Lean
 * scales by level. Lean works only from its arguments and touches no transform.
 */
#include "player/StackItem.h"

#include <cmath>

#include "frame/GameSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "player/PlayerItemsStack.h"

namespace Brindlex::Gameplay {

void StackItem::Fields(Engine::FieldList<StackItem>& f) {
    f("indexInStack", &StackItem::indexInStack)("defaultLocalPosition", &StackItem::defaultLocalPosition)(
        "defaultLocalEuler", &StackItem::defaultLocalEuler)("stack", &StackItem::stack);
}

BOUTIQUE_COMPONENT(StackItem)

StackItem::Pose StackItem::Lean(const Engine::Vector3& restPosition, const Engine::Vector3& restEuler, int index, float s,
                                const Engine::Vector3& dSelf, const Engine::Vector3& dParent, float stepAngle,
                                float stepPosition) {
    // The tilt grows linearly with the level and the shift slightly faster. At s = 0.5, stepAngle
    // 2 and index 4, a is 4 degrees, while the shift factor 4^1.2 is about 5.28. Index 0 makes
    // both zero.
    const float a = s * stepAngle * static_cast<float>(index);
    const float k = s * stepPosition * std::pow(static_cast<float>(index), 1.2f);
    Pose p;
    // The tilt axis is horizontal and at right angles to the sway: a sway along the bill's z turns
    // it about x, and one along x turns it about z.
    p.localEuler = {restEuler.x + a * dSelf.z, restEuler.y, restEuler.z - a * dSelf.x};
    p.localPosition = {restPosition.x + k * dParent.x, restPosition.y, restPosition.z + k * dParent.z};
    return p;
}

void StackItem::Awake() {
    // The rest pose is where the bill settled; its level comes from its height on the pile.
    defaultLocalPosition = transform().localPosition();
    defaultLocalEuler = transform().localEulerAngles();
    // A stack already assigned is kept; with none at all, indexInStack keeps its value.
    if (!stack) stack = PlayerItemsStack::Instance();
    if (stack) indexInStack = stack->GetItemHeightIndexInStack(stack->GetStackItemTargetTransform(gameObject()));
}

void StackItem::Update() {
    auto* pile = stack.get();
    auto* gs = Settings::GameSettings::Instance();
    if (!pile || !gs) return;
    const float s = std::sin(static_cast<float>(Engine::Time::time()) * gs->inertiaSpeed) * pile->Inertia();
    if (s == 0.0f) return;
    const Engine::Vector3 dir = pile->InertiaDirection();
    const Engine::Vector3 dSelf = transform().InverseTransformDirection(dir);
    const Engine::Vector3 dParent = transform().parent() ? transform().parent()->InverseTransformDirection(dir) : dir;
    // Offsets are added to the rest pose, not to the current one, so they do not add up from frame
    // to frame.
    const Pose p = Lean(defaultLocalPosition, defaultLocalEuler, indexInStack, s, dSelf, dParent, gs->stepAngle, gs->stepPosition);
    transform().setLocalEulerAngles(p.localEuler);
    transform().setLocalPosition(p.localPosition);
}

} // namespace Brindlex::Gameplay
