#include "map/AreaManager.h"

#include "frame/CameraController.h"
#include "map/OverworldAreasManager.h"
#include "platform/camera/VirtualCamera.h"
#include "map/XPLevelSource.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/PlayerProgressManager.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(AreaManager)

using System::Progression::MetaLayerHooks;
using System::Progression::PlayerProgressManager;

namespace AreaManagerDetail {
// The overworld's debug button count ("uAreaBtn").
int ButtonPresses() { return Engine::PreferenceStore::Get().GetInt(System::PlayerPrefsKeys::kAreaButtonPresses, 0); }
} // namespace AreaManagerDetail
using AreaManagerDetail::ButtonPresses;

void AreaManager::Prepare(bool debugMode) {
    debugMode_ = debugMode;
    if (debugMode && ButtonPresses() >= unlockAtButtonClickCount) gameObject().SetActive(false);
    if (MetaLayerHooks::Of(world()).IsMetaOn())
        textToShowIfLocked = "Reach XP level " + std::to_string(unlocksAtXP_LEVEL) + " to unlock!";
    else
        textToShowIfLocked = "Open " + std::to_string(unlocksAfterShopCount) + " shops to unlock!";
    if (auto* cam = myUnlockVCam.get()) cam->transform().SetParent(transform().parent(), true);
}

bool AreaManager::CheckUnlock() {
    auto* areas = OverworldAreasManager::Instance();
    if (debugMode_) {
        if (ButtonPresses() < unlockAtButtonClickCount) return false;
        if (IsHidden()) return true;
        if (areas) areas->AddAreaUnlockToQueue(*this);
        return true;
    }
    const auto& xp = XPLevelSource::Of(world());
    const bool metaSwitch = System::RemoteConfigLoader::RemoteConfigSettings.Meta;
    const bool metaOn = MetaLayerHooks::Of(world()).IsMetaOn();
    auto* progress = PlayerProgressManager::Instance();
    const int shops = progress ? progress->GetUnlockedShops() : 1;
    // With `Meta` on only the experience level opens a district; without it the store count can too.
    if (xp.XP_LEVEL_CURRENT() < unlocksAtXP_LEVEL && (shops < unlocksAfterShopCount || metaSwitch)) return false;
    // Already waiting for (or in) its show: evaluating again must not make it vanish mid-sink.
    if (areas && areas->IsQueued(*this)) return true;
    if (xp.XP_LEVEL_OLD() >= unlocksAtXP_LEVEL || !metaOn) {
        gameObject().SetActive(false);  // already shown opening, or no experience to show it for
    } else if (areas) {
        areas->AddAreaUnlockToQueue(*this);
    }
    return true;
}

void AreaManager::ShowClosedMessage() {
    if (!isCanShowClosedMessage) return;
    ++closedMessages_;
    // Seam "HUD popups": the effects panel's text message in style Style1.
    if (auto* areas = OverworldAreasManager::Instance()) areas->onClosedMessage.invoke(textToShowIfLocked);
}

void AreaManager::UnlockByAnimation() {
    Engine::Ref<AreaManager> self(this);
    const float targetY = transform().localPosition().y - kSinkDepth;
    Engine::Tweens::LocalMoveY(transform(), targetY, kSinkSeconds).SetEase(Engine::Ease::OutBack).OnComplete([self] {
        if (auto* s = self.get()) s->gameObject().SetActive(false);
    });
}

void AreaManager::ToggleVcam(bool on) {
    Engine::GameObject* cam = myUnlockVCam.get();
    if (!cam) return;
    // The map's CameraController owns which shot is live, so the blocker's shot
    // blends in from the street camera and back like every other shot in the game.
    auto* controller = CameraController::Instance();
    auto* shot = cam->GetComponent<Engine::VirtualCamera>();
    if (!controller || !controller->initialized() || !shot) {
        cam->SetActive(on);
        return;
    }
    if (on) {
        cam->SetActive(true);
        controller->SetNewCamera(shot);
    } else {
        if (controller->CurrentCamera() == shot) controller->SwitchToCharacterCamera();
        shot->setEnabled(false);
        cam->SetActive(false);
    }
}

} // namespace Brindlex::Gameplay
