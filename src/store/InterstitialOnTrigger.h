#pragma once
// The store floor's moments that may show a full-screen ad when the remote
// `noAutoFS` switch is on (automatic ads off, ads at game events instead): a bag
// placed on a rack, the last free bag slot filled at the storage, a collection at
// the desk, a money heap picked up. They ask the world's purchase services
// (`interstitialOnTrigger`), where the ads facade plugs its
// TryToShowInterstitialOnTrigger in; until it does, asking does nothing.
namespace Engine {
class World;
}

namespace Brindlex::Gameplay {

class InterstitialOnTrigger {
public:
    InterstitialOnTrigger() = delete;
    // Asks the ads facade of `world` when `noAutoFS` is on; nothing otherwise.
    static void Request(Engine::World& world);
};

} // namespace Brindlex::Gameplay
