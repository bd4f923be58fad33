#pragma once
// The map's area blockers, in the order of the areas parent's children, and the
// queue of the ones that open with a show: each sinks under its own camera
// shot, one after another, while the player waits.
#include <string>
#include <vector>

#include "frame/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class AreaManager;

class OverworldAreasManager : public Brindlex::Utilities::Singleton<OverworldAreasManager> {
public:
    static constexpr float kShotSettleSeconds = 0.1f;
    static constexpr float kAfterSinkSeconds = 1.0f;

    Engine::Ref<Engine::GameObject> areasParent;
    // A closed district's message for the player (the text).
    Engine::Event<const std::string&> onClosedMessage;

    const std::vector<Engine::Ref<AreaManager>>& areasList() const { return areas_; }
    const std::vector<Engine::Ref<AreaManager>>& areasAnimationList() const { return queue_; }
    bool IsAnimating() const { return animating_; }
    bool IsQueued(const AreaManager& area) const;

    void InitiateOverworldAreasManager(bool debugMode);
    void CheckUnlock();
    void AddAreaUnlockToQueue(AreaManager& area);
    Engine::Sequence StartUnlockAnimations();
    // After a level-up on the map: the districts are evaluated again and the newly
    // opened ones sink with their show (joining a show already running).
    void OpenReachedAreas();
    void ApplyTemorarySwitch() {}

    static void Fields(Engine::FieldList<OverworldAreasManager>& f) {
        Singleton<OverworldAreasManager>::Fields(f);
        f("areasParent", &OverworldAreasManager::areasParent);
    }

    // How many times the walkable ground was rebuilt because a blocker went away.
    int navigationRebuilds() const { return navigationRebuilds_; }

private:
    int HiddenCount() const;
    // A hidden blocker no longer walls its district off: the navigation mesh the
    // passers-by and the bot walk on is built again without it.
    void RebuildNavigation();

    int navigationRebuilds_ = 0;
    std::vector<Engine::Ref<AreaManager>> areas_;
    std::vector<Engine::Ref<AreaManager>> queue_;
    bool animating_ = false;
};

} // namespace Brindlex::Gameplay
