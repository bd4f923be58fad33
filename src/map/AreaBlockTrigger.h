#pragma once
// A trigger volume under an area blocker: the player walking into it hears why
// the district is closed, from the blocker above it.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class AreaBlockTrigger : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
    static void Fields(Engine::FieldList<AreaBlockTrigger>&) {}
};

} // namespace Brindlex::Gameplay
