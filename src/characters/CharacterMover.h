#pragma once
// Walks a character along a computed path to a point and calls back once on
// arrival. Callbacks accumulate until that arrival; StopAndClear drops them.
#include <functional>
#include <vector>

#include "characters/CharacterAnimator.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"
#include "platform/nav/NavAgent.h"

namespace Brindlex::Gameplay {

class CharacterMover : public Engine::Component {
public:
    using Callback = std::function<void()>;

    void MoveToPosition(const Engine::Vector3& position, Callback onPathComplete);
    void SetSpeed(float speed);
    void StopAndClear();
    void LookAt(const Engine::Transform& target);
    void FaceToCamera();
    // Turns to a world rotation over `duration` seconds (the shorter way round).
    void TurnTo(const Engine::Quaternion& rotation, float duration);
    // Stops every running turn where it stands.
    void KillTweens();

    Engine::NavAgent* agent() const { return agent_.get(); }
    CharacterAnimator* characterAnimator() const { return characterAnimator_.get(); }
    size_t pendingCallbacks() const { return onPathComplete_.size(); }
    bool isWalking() const;

    void Awake() override;
    void Update() override;

    static void Fields(Engine::FieldList<CharacterMover>&) {}

private:
    Engine::Sequence Turn(Engine::Quaternion target, float duration);

    std::vector<Callback> onPathComplete_;
    Engine::Ref<Engine::NavAgent> agent_;
    Engine::Ref<CharacterAnimator> characterAnimator_;
    Engine::SequenceHandle turn_;
};

} // namespace Brindlex::Gameplay
