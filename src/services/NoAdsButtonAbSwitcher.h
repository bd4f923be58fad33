#pragma once
// Shows the expensive no-ads button instead of the default one when the
// `higherNoAds` test is on.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Brindlex::System {

class NoAdsButtonAbSwitcher : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> defaultButton;
    Engine::Ref<Engine::GameObject> expensiveButton;

    void Start() override;
    static void Fields(Engine::FieldList<NoAdsButtonAbSwitcher>& f) {
        f("defaultButton", &NoAdsButtonAbSwitcher::defaultButton)("expensiveButton", &NoAdsButtonAbSwitcher::expensiveButton);
    }
};

} // namespace Brindlex::System
