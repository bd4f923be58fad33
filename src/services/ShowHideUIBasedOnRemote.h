#pragma once
// Keeps a piece of UI only in the variants it belongs to: the map mode, or the
// character customization test. Anything else switches its object off at start.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Brindlex::System {

class ShowHideUIBasedOnRemote : public Engine::Component {
public:
    bool isShowInMetaRework = false;
    bool isShowInCharacterCustomizationAB = false;

    void Start() override;
    static void Fields(Engine::FieldList<ShowHideUIBasedOnRemote>& f) {
        f("isShowInMetaRework", &ShowHideUIBasedOnRemote::isShowInMetaRework)
         ("isShowInCharacterCustomizationAB", &ShowHideUIBasedOnRemote::isShowInCharacterCustomizationAB);
    }
};

} // namespace Brindlex::System
