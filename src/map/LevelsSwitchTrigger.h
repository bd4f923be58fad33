#pragma once
// The store's exit to the map: the player stepping on it saves the store and
// opens the map. It answers the first step only: the player's second collider,
// or stepping off and on again while the map loads, must not start a second load.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class LevelsSwitchTrigger : public Engine::Component {
public:
    bool loadPreviousLevel = false;  // kept for the level files; the exit always leads to the map

    bool Triggered() const { return triggered_; }
    void OnTriggerEnter(Engine::Collider& other) override;

    static void Fields(Engine::FieldList<LevelsSwitchTrigger>& f) {
        f("loadPreviousLevel", &LevelsSwitchTrigger::loadPreviousLevel);
    }

private:
    bool triggered_ = false;
};

} // namespace Brindlex::Gameplay
