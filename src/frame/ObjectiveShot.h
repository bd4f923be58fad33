#pragma once
// A short camera show with the player held still: wait `leadIn` seconds, show
// `shot`, hold it `hold` seconds, go back to the character camera and wait
// `settle` seconds (the brain's blend back) before the player may walk again.
// The objective of a level, an area blocker sinking and tutorial steps use it;
// it runs as a sequence of the component that asks for it.
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

struct ObjectiveShotTiming {
    float leadIn = 0.5f;
    float hold = 1.5f;
    float settle = 1.0f;
};

class ObjectiveShot {
public:
    // Needs the CameraController (nothing shows without one, the lock still holds
    // and lets go). `shot` may go away meanwhile: the view then goes back early.
    static Engine::Sequence Run(Engine::Ref<Engine::VirtualCamera> shot, ObjectiveShotTiming timing = {});
};

} // namespace Brindlex::Gameplay
