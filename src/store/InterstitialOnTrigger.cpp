#include "store/InterstitialOnTrigger.h"

#include "services/RemoteConfigLoader.h"

namespace Brindlex::Gameplay {

void InterstitialOnTrigger::Request() {
    if (System::RemoteConfigLoader::RemoteConfigSettings.noAutoFS && tryToShow) tryToShow();
}

} // namespace Brindlex::Gameplay
