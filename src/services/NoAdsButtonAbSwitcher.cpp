/*
 * Reads the remote switch once, in Start, and sets the two buttons to opposite states; an empty
 * reference is skipped and the other is still set.
 */
#include "services/NoAdsButtonAbSwitcher.h"

#include "platform/core/GameObject.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::System {

BOUTIQUE_COMPONENT(NoAdsButtonAbSwitcher)

void NoAdsButtonAbSwitcher::Start() {
    bool expensive = RemoteConfigLoader::RemoteConfigSettings.higherNoAds;
    if (auto* b = defaultButton.get()) b->SetActive(!expensive);
    if (auto* b = expensiveButton.get()) b->SetActive(expensive);
}

} // namespace Brindlex::System
