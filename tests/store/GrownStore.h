#pragma once
// The shipped store with everything in it bought, as a save restores it: every
// build zone under the shop completed at once (areas alive, racks standing).
#include "platform/core/World.h"
#include "store/BuildableObject.h"
#include "store/Shop.h"

namespace BoutiqueTest {

// Returns how many zones it completed.
inline int BuyTheWholeStore() {
    auto* shop = Brindlex::Gameplay::Shop::Instance();
    if (!shop) return 0;
    int n = 0;
    for (auto* b : shop->gameObject().GetComponentsInChildren<Brindlex::Gameplay::BuildableObject>(true)) {
        if (b->completed()) continue;
        b->CompleteBuild(true);
        ++n;
    }
    return n;
}

} // namespace BoutiqueTest
