#pragma once
// Makes an object jump along the store's arc to a target. Two kinds:
//  - into a target, where it vanishes (bags onto racks, bills onto a build);
//  - onto a target, where it stays as a child (bags into the player's slots).
// A pooled object (a bill) sets `dispose` so that "vanish" hands it back to its
// pool instead of destroying it behind the pool's back.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class FlyObject : public Engine::Component {
public:
    float yOffset = 0;  // added to the target's height by the first kind
    Engine::Event<> OnJumpComplete;
    // Called instead of destroying the object when it vanishes; the FlyObject itself is removed.
    std::function<void(Engine::GameObject&)> dispose;

    // First kind: jump into `target` after `delay` seconds and vanish.
    Engine::Sequence JumpToTransform(Engine::Ref<Engine::GameObject> target, float delay);
    // Second kind: jump onto `target` and stay there at the given local pose.
    Engine::Sequence JumpToTransform(Engine::Ref<Engine::GameObject> target, Engine::Vector3 localOffset,
                                     Engine::Vector3 localRotation);

    // Starts a jump on this component (so it stops with the object).
    Engine::SequenceHandle StartJump(Engine::Ref<Engine::GameObject> target, float delay) {
        return StartSequence(JumpToTransform(std::move(target), delay));
    }
    Engine::SequenceHandle StartJump(Engine::Ref<Engine::GameObject> target, Engine::Vector3 localOffset,
                                     Engine::Vector3 localRotation) {
        return StartSequence(JumpToTransform(std::move(target), localOffset, localRotation));
    }

    // Normalised linear blend of two rotations, the short way round.
    static Engine::Quaternion Nlerp(const Engine::Quaternion& from, const Engine::Quaternion& to, float t);

    static void Fields(Engine::FieldList<FlyObject>& f) { f("yOffset", &FlyObject::yOffset); }

private:
    void Vanish();
};

} // namespace Brindlex::Gameplay
