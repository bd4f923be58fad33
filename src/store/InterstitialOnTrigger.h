#pragma once
// The store floor's moments that may show a full-screen ad when the remote
// `noAutoFS` switch is on (automatic ads off, ads at game events instead): a bag
// placed on a rack, the last free bag slot filled at the storage, a collection at
// the desk. The ads facade plugs its TryToShowInterstitialOnTrigger in here; until
// it does, asking does nothing.
#include <functional>

namespace Brindlex::Gameplay {

class InterstitialOnTrigger {
public:
    static inline std::function<void()> tryToShow;
    // Asks the ads facade when `noAutoFS` is on; nothing otherwise.
    static void Request();
};

} // namespace Brindlex::Gameplay
