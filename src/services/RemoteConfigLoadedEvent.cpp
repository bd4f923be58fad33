#include "services/RemoteConfigLoadedEvent.h"

namespace Brindlex::System {

Engine::EventToken RemoteConfigLoadedEvent::add(Handler h) {
    if (happened_) {
        if (h) h();
        // Not kept: the event does not happen again. The token only has to be
        // harmless to remove.
        return ~Engine::EventToken{0} - lateTokens_++;
    }
    return event_.add(std::move(h));
}

void RemoteConfigLoadedEvent::Raise() {
    happened_ = true;
    event_.invoke();
}

void RemoteConfigLoadedEvent::Reset() {
    happened_ = false;
    event_.clear();
}

} // namespace Brindlex::System
