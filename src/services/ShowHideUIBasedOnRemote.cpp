/*
 * Checks the component's two flags against the remote switches once, in Start; a load that
 * finishes later does not bring a hidden object back.
 */
#include "services/ShowHideUIBasedOnRemote.h"

#include "platform/core/GameObject.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::System {

BOUTIQUE_COMPONENT(ShowHideUIBasedOnRemote)

void ShowHideUIBasedOnRemote::Start() {
    const auto& remote = RemoteConfigLoader::RemoteConfigSettings;
    // With both flags off, the object is hidden whatever the switches say.
    bool show = (remote.Meta && isShowInMetaRework) || (isShowInCharacterCustomizationAB && remote.CharacterCustomization);
    if (!show) gameObject().SetActive(false);
}

} // namespace Brindlex::System
