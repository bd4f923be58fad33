#pragma once
// A blocker over a locked district of the map. It opens by experience level (or,
// without experience, by the number of stores owned); a newly opened one sinks
// out of sight under its own camera shot, one blocker after another.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class AreaManager : public Engine::Component {
public:
    static constexpr float kSinkDepth = 15;    // units the blocker moves down
    static constexpr float kSinkSeconds = 1;

    int32_t unlocksAtXP_LEVEL = 2;
    int32_t unlocksAfterShopCount = 4;
    Engine::Ref<Engine::GameObject> myUnlockVCam;  // the camera shot while it opens
    std::string textToShowIfLocked;
    bool isCanShowClosedMessage = false;
    int32_t unlockAtButtonClickCount = 1;

    // The blocker's start-up: the locked message, the debug-mode button count,
    // the camera shot taken off the blocker (so the sinking blocker does not carry it).
    void Prepare(bool debugMode);
    bool CheckUnlock();
    void ShowClosedMessage();
    void SetIsCanShowBlockedMessage(bool can) { isCanShowClosedMessage = can; }
    // Sinks the blocker, then hides it.
    void UnlockByAnimation();
    void ToggleVcam(bool on);
    bool IsHidden() const { return !gameObject().activeSelf(); }
    // How many times its closed message was shown (the effects panel shows it when it arrives).
    int closedMessagesShown() const { return closedMessages_; }

    static void Fields(Engine::FieldList<AreaManager>& f) {
        f("unlocksAtXP_LEVEL", &AreaManager::unlocksAtXP_LEVEL)("unlocksAfterShopCount", &AreaManager::unlocksAfterShopCount)
         ("myUnlockVCam", &AreaManager::myUnlockVCam)("textToShowIfLocked", &AreaManager::textToShowIfLocked)
         ("isCanShowClosedMessage", &AreaManager::isCanShowClosedMessage)
         ("unlockAtButtonClickCount", &AreaManager::unlockAtButtonClickCount);
    }

private:
    bool debugMode_ = false;
    int closedMessages_ = 0;
};

} // namespace Brindlex::Gameplay
