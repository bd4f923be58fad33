#pragma once
// One settled bill on the carried pile: it leans with the pile's sway, more the
// higher it sits (the bottom bill never moves).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class PlayerItemsStack;

class StackItem : public Engine::Component {
public:
    int indexInStack = 0;  // level from the bottom, 0 = lowest
    Engine::Vector3 defaultLocalPosition{0};
    Engine::Vector3 defaultLocalEuler{0};
    Engine::Ref<PlayerItemsStack> stack;

    struct Pose { Engine::Vector3 localPosition; Engine::Vector3 localEuler; };
    // The lean for sway factor s (sin · inertia), with the sway direction in the bill's own
    // axes (dSelf) and in its parent's axes (dParent).
    static Pose Lean(const Engine::Vector3& restPosition, const Engine::Vector3& restEuler, int index, float s,
                     const Engine::Vector3& dSelf, const Engine::Vector3& dParent, float stepAngle, float stepPosition);

    void Awake() override;
    void Update() override;

    static void Fields(Engine::FieldList<StackItem>& f);
};

} // namespace Brindlex::Gameplay
