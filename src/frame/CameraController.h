#pragma once
// Which virtual camera the store is seen through. The character camera follows
// the player and is a different shot for each number of open store areas (the
// view widens as the store grows); any other system may show its own shot for a
// moment (an objective, the desk close-up, a tutorial step) and then comes back
// through SwitchToCharacterCamera.
//
// Once the level has loaded it starts on the character camera for the areas the
// save has built, with a hard cut so a restored store does not fly in.
#include <vector>

#include "frame/ObjectiveShot.h"
#include "frame/Singleton.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Event.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class CameraController : public Brindlex::Utilities::Singleton<CameraController> {
public:
    Engine::Ref<Engine::VirtualCamera> defaultVCam;
    std::vector<Engine::Ref<Engine::VirtualCamera>> areaCameras;  // index = open areas - 1
    Engine::Ref<Engine::GameObject> player;                       // taken at initialisation
    Engine::Vector3 cameraOffset{0, 0, 0};                         // the default camera's offset
    std::vector<Engine::Ref<Engine::GameObject>> unlockableAreas;  // taken at initialisation

    static void Fields(Engine::FieldList<CameraController>& f);

    Engine::VirtualCamera* CurrentCamera() const { return currentCamera_.get(); }
    bool initialized() const { return static_cast<bool>(currentCamera_); }

    // Shows `newCamera` instead of the current one; nothing before initialisation.
    void SetNewCamera(Engine::VirtualCamera* newCamera);
    // Back to the character camera for the areas open now.
    void SwitchToCharacterCamera();
    // Puts the current camera on its aim at once (after a teleport).
    void ResetCameraToCharacter();
    // Shows `shot` for a moment with the player held still, then blends back to
    // the character camera (ObjectiveShot): for an area's blocker sinking, a
    // tutorial step. Runs on the controller; nothing before initialisation.
    Engine::SequenceHandle ShowObjectiveShot(Engine::VirtualCamera* shot, ObjectiveShotTiming timing = {});
    // The character camera for `openAreas` open areas.
    Engine::VirtualCamera* CharacterCameraFor(int openAreas) const;

    // Raised after the controller initialised (the objective shot waits for it).
    Engine::Event<> onInitialized;

    void Start() override;
    void OnDestroy() override;

    // The initialisation steps (the level-loaded handler starts them).
    Engine::Sequence Initialize();

private:
    int OpenAreas() const;
    int BuiltAreas() const;
    void Show(Engine::VirtualCamera* camera);

    Engine::Ref<Engine::VirtualCamera> currentCamera_;
    Engine::EventToken levelLoadToken_ = 0;
};

} // namespace Brindlex::Gameplay
