/*
 * Hands out slot numbers shared by all worlds, while each world keeps its own instances under
 * them.
 */
#include "frame/SingletonRegistry.h"

#include "platform/core/WorldService.h"

namespace Brindlex::Utilities {

size_t SingletonRegistry::NextSlot() {
    static size_t next = 0;
    return next++;
}

void SingletonRegistry::Set(size_t slot, Engine::Component* instance) {
    // Slots may arrive in any order: setting slot 3 first makes four entries, with 0 to 2 empty.
    if (slot >= slots_.size()) slots_.resize(slot + 1);
    slots_[slot].reset(instance);
}

SingletonRegistry& SingletonRegistry::Of(Engine::World& world) { return Engine::WorldService<SingletonRegistry>(world); }

SingletonRegistry* SingletonRegistry::Current() {
    auto* world = Engine::World::current();
    return world ? world->service<SingletonRegistry>() : nullptr;
}

} // namespace Brindlex::Utilities
