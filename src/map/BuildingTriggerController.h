#pragma once
// The entrance of an owned store building: the player walking in opens that
// store. It stands inside what the building's buildable shows, so only a bought
// building can be entered; one walk-in opens the store once.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class BuildingManager;

class BuildingTriggerController : public Engine::Component {
public:
    Engine::Ref<BuildingManager> connectedBuildingManager;

    bool Entered() const { return entered_; }
    void OnTriggerEnter(Engine::Collider& other) override;

    static void Fields(Engine::FieldList<BuildingTriggerController>& f) {
        f("connectedBuildingManager", &BuildingTriggerController::connectedBuildingManager);
    }

private:
    bool entered_ = false;
};

} // namespace Brindlex::Gameplay
