#pragma once
// Shows the level's objective once, the first time the player reaches a level
// (past the first tutorial steps), and again whenever the tutorial opens an area:
// the player is held still, the objective shot blends in, holds, and the view
// blends back to the character camera before the player may walk again.
//
// Other systems run the same show for a shot of their own through
// ObjectiveShot::Run (an area's blocker sinking, a tutorial step).
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class LevelObjectiveCamera : public Engine::Component {
public:
    static constexpr const char* kMaxLevelReachedKey = "MaxLevelReached";

    Engine::Ref<Engine::VirtualCamera> levelObjectiveCamera;

    static void Fields(Engine::FieldList<LevelObjectiveCamera>& f) {
        f("levelObjectiveCamera", &LevelObjectiveCamera::levelObjectiveCamera);
    }

    // The tutorial's area-unlock event lands here. Seam "tutorials": the tutorial
    // frame's static area-unlock event subscribes this when it exists.
    void OnTutorialAreaUnlock();
    bool focusing() const { return focus_.running(); }

    void Start() override;

private:
    Engine::Sequence Focus();
    Engine::SequenceHandle focus_;
};

} // namespace Brindlex::Gameplay
