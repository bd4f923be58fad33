#pragma once
// The plain loading screen of the start-up scene: once the remote settings are
// in place it opens the map when the player has visited it ("VISIT_MAP"), else
// the core gameplay scene. Waiting for the remote settings (not only for the
// SDK) means every scene start reads loaded switches, among them the move of
// players from builds without the map.
#include "frame/SceneToLoadType.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class StartupLoadingScreen : public Engine::Component {
public:
    // The scene the start-up goes to, from the preference store.
    static SceneToLoadType SceneToOpen();
    float progress() const { return progress_; }

    void Start() override;
    static void Fields(Engine::FieldList<StartupLoadingScreen>&) {}

private:
    Engine::Sequence Open();
    float progress_ = 0;
};

} // namespace Brindlex::Gameplay
