#pragma once
// The special visitors' part of a run's tally, read off the game's state after
// every frame: complaining shoppers calmed, robbers caught or escaped, VIP
// shoppers that paid, and VIP tips picked up.
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"

namespace Engine {
class World;
}

namespace Brindlex::Gameplay {
class Karen;
class Robber;
class Tips;
class VIP;
}

namespace App {

class VisitorStats {
public:
    void Observe(Engine::World& world);

    int64_t karensCalmed() const { return karensCalmed_; }
    int64_t robbersCaught() const { return robbersCaught_; }
    int64_t robbersEscaped() const { return robbersEscaped_; }
    int64_t vipsServed() const { return vipsServed_; }
    int64_t tipsCollected() const { return tipsCollected_; }

private:
    struct RobberSeen {
        Engine::Ref<Brindlex::Gameplay::Robber> robber;
        bool caught = false;
    };
    struct VipSeen {
        Engine::Ref<Brindlex::Gameplay::VIP> vip;
        bool atDesk = false;
        bool counted = false;
    };
    struct TipSeen {
        Engine::Ref<Brindlex::Gameplay::Tips> tip;
        bool vanishing = false;
    };
    Engine::Ref<Brindlex::Gameplay::Karen> karen_;
    bool karenRaging_ = false;
    std::vector<RobberSeen> robbers_;
    std::vector<VipSeen> vips_;
    std::vector<TipSeen> tips_;
    int64_t karensCalmed_ = 0, robbersCaught_ = 0, robbersEscaped_ = 0, vipsServed_ = 0, tipsCollected_ = 0;
};

} // namespace App
