/*
 * Keeps one current virtual camera and switches by enabling the new one and disabling the old.
 * Initialize, started at once or by the loader's event, aims the cameras at the player, gathers
 * the store's areas and picks the first shot from the saved buildings. Later returns to the
 * character camera count the areas open in the scene instead. Until Initialize sets
 * currentCamera_, requests to switch or reset the camera do nothing.
 */
#include "frame/CameraController.h"

#include <algorithm>

#include "frame/LevelLoader.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "store/BuildableObject.h"
#include "store/IStoreProgress.h"
#include "store/UnlockableArea.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(CameraController)

void CameraController::Fields(Engine::FieldList<CameraController>& f) {
    Singleton<CameraController>::Fields(f);
    f("defaultVCam", &CameraController::defaultVCam)("areaCameras", &CameraController::areaCameras);
}

void CameraController::Start() {
    auto* loader = LevelLoader::Instance();
    if (!loader) {
        // A scene without a store loader (the map, a test scene) is ready at once.
        StartSequence(Initialize());
        return;
    }
    // The handler holds a reference instead of a bare pointer, so a load event raised after the
    // controller is gone does nothing. The token is kept so OnDestroy can unsubscribe.
    levelLoadToken_ = loader->OnLevelLoad += [self = Engine::Ref<CameraController>(this)] {
        if (auto* c = self.get()) c->StartSequence(c->Initialize());
    };
}

void CameraController::OnDestroy() {
    if (auto* loader = LevelLoader::Instance(); loader && levelLoadToken_) loader->OnLevelLoad -= levelLoadToken_;
    levelLoadToken_ = 0;
}

Engine::Sequence CameraController::Initialize() {
    Engine::VirtualCamera* def = defaultVCam.get();
    if (!def) {
        Engine::Log::error("CameraController on {}: no default camera", gameObject().name());
        co_return;
    }
    cameraOffset = def->followOffset;
    auto* pc = PlayerCharacter::Instance();
    player.reset(pc ? &pc->gameObject() : nullptr);
    // From here on initialized() is true and the public switches work. It also lets Show turn the
    // default camera off when an area camera takes over.
    currentCamera_.reset(def);
    if (Engine::GameObject* p = player.get()) {
        def->follow.reset(p);
        def->lookAt.reset(p);
        for (auto& cam : areaCameras)
            if (auto* c = cam.get()) {
                c->follow.reset(p);
                c->lookAt.reset(p);
            }
    }
    unlockableAreas.clear();
    for (auto* area : world().FindObjectsOfType<UnlockableArea>(true)) unlockableAreas.emplace_back(&area->gameObject());

    const int built = BuiltAreas();
    if (built > 0 && !areaCameras.empty()) {
        Engine::Camera* main = Engine::Camera::main();
        Engine::CameraBrain* brain = main ? main->GetComponent<Engine::CameraBrain>() : nullptr;
        const Engine::CameraBlendDefinition previous = brain ? brain->defaultBlend : Engine::CameraBlendDefinition{};
        // The blend must already be a cut when the cameras change, and must stay so for the frame
        // in which the brain picks up the switch; only then is the earlier blend put back.
        if (brain) brain->defaultBlend.style = Engine::CameraBlendStyle::Cut;
        Show(CharacterCameraFor(built));
        co_await Engine::NextFrame{};
        if (brain && (brain = main->GetComponent<Engine::CameraBrain>())) brain->defaultBlend = previous;
    }
    // Not reached when the default camera is missing, so listeners hear nothing in that case.
    onInitialized();
}

// Counts from the save's list of built names, not from what is switched on in the scene. The name
// compared is the buildable's own, while the object it builds decides whether it is an area at
// all. Without store progress the count is 0, which leaves the default camera in place.
int CameraController::BuiltAreas() const {
    auto* progress = StoreProgressOf(world());
    if (!progress) return 0;
    const std::vector<std::string> built = progress->GetBuiltObjectsNameArray();
    int k = 0;
    for (auto* buildable : world().FindObjectsOfType<BuildableObject>(true)) {
        Engine::GameObject* target = buildable->BuildObject();
        if (!target || !target->GetComponent<UnlockableArea>()) continue;
        if (std::find(built.begin(), built.end(), buildable->gameObject().name()) != built.end()) ++k;
    }
    return k;
}

int CameraController::OpenAreas() const {
    // An area stands in the store before it is bought, with what works in it
    // switched off: it counts as open once that part is on.
    int a = 0;
    for (const auto& ref : unlockableAreas) {
        Engine::GameObject* go = ref.get();
        if (!go || !go->activeInHierarchy()) continue;
        auto* area = go->GetComponent<UnlockableArea>();
        Engine::GameObject* parent = area ? area->gameplayElementsParent.get() : nullptr;
        // An area with no gameplay parent has nothing to switch on, so being active itself is
        // enough.
        if (!parent || parent->activeInHierarchy()) ++a;
    }
    return a;
}

Engine::VirtualCamera* CameraController::CharacterCameraFor(int openAreas) const {
    if (openAreas <= 0 || areaCameras.empty()) return defaultVCam.get();
    // Counts beyond the list stay on the last camera: with three cameras, 1 open area gives index
    // 0 and 5 give min(5, 3) - 1 = 2. The return above keeps zero and negative counts away from
    // the unsigned cast and the subtraction.
    const size_t i = std::min<size_t>(static_cast<size_t>(openAreas), areaCameras.size()) - 1;
    return areaCameras[i].get();
}

// A null camera leaves the present one on, so an empty slot in areaCameras cannot blank the view.
// Showing the current camera again just enables it.
void CameraController::Show(Engine::VirtualCamera* camera) {
    if (!camera) return;
    if (auto* current = currentCamera_.get(); current && current != camera) current->setEnabled(false);
    camera->setEnabled(true);
    currentCamera_.reset(camera);
}

void CameraController::SetNewCamera(Engine::VirtualCamera* newCamera) {
    if (!currentCamera_ || !newCamera) return;
    Show(newCamera);
}

void CameraController::SwitchToCharacterCamera() {
    if (!currentCamera_) return;
    // Counted afresh on each call, so an area opened during another shot already affects the
    // camera returned to.
    Engine::VirtualCamera* character = CharacterCameraFor(OpenAreas());
    if (character && character != currentCamera_.get()) Show(character);
}

Engine::SequenceHandle CameraController::ShowObjectiveShot(Engine::VirtualCamera* shot, ObjectiveShotTiming timing) {
    if (!currentCamera_ || !shot) return {};
    return StartSequence(ObjectiveShot::Run(Engine::Ref<Engine::VirtualCamera>(shot), timing));
}

void CameraController::ResetCameraToCharacter() {
    Engine::VirtualCamera* current = currentCamera_.get();
    if (!current) return;
    // Only the position jumps to the target; the camera's present rotation is passed back
    // unchanged.
    current->ForceCameraPosition(current->TargetPosition(), current->transform().rotation());
}

} // namespace Brindlex::Gameplay
