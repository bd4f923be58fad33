#include "frame/ObjectiveShot.h"

#include "frame/CameraController.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"

namespace Brindlex::Gameplay {

namespace ObjectiveShotDetail {
Player::PlayerMover* Mover() {
    auto* pc = PlayerCharacter::Instance();
    return pc ? pc->Mover() : nullptr;
}
} // namespace ObjectiveShotDetail

Engine::Sequence ObjectiveShot::Run(Engine::Ref<Engine::VirtualCamera> shot, ObjectiveShotTiming timing) {
    co_await Engine::WaitForSeconds{timing.leadIn};
    // The lock is taken and given back on the same mover, even if the character
    // hub changes meanwhile.
    Engine::Ref<Player::PlayerMover> mover(ObjectiveShotDetail::Mover());
    if (auto* m = mover.get()) m->StopMovement();
    if (auto* controller = CameraController::Instance(); controller && shot) controller->SetNewCamera(shot.get());
    co_await Engine::WaitForSeconds{timing.hold};
    if (auto* controller = CameraController::Instance()) controller->SwitchToCharacterCamera();
    co_await Engine::WaitForSeconds{timing.settle};
    if (auto* m = mover.get()) m->TryToEnableMovement();
}

} // namespace Brindlex::Gameplay
