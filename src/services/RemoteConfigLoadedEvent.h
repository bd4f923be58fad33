#pragma once
// The remote-settings-ready event. It happens once per run, so a handler added
// after it has happened runs at once instead of waiting for an event that will
// never come again.
#include <functional>

#include "platform/core/Event.h"

namespace Brindlex::System {

class RemoteConfigLoadedEvent {
public:
    using Handler = std::function<void()>;
    Engine::EventToken add(Handler h);
    Engine::EventToken operator+=(Handler h) { return add(std::move(h)); }
    void remove(Engine::EventToken token) { event_.remove(token); }
    void operator-=(Engine::EventToken token) { remove(token); }
    size_t size() const { return event_.size(); }

    bool happened() const { return happened_; }
    // Marks the event as happened and calls every handler.
    void Raise();
    // Back to "not yet" with no handlers (a fresh run; tests).
    void Reset();

private:
    Engine::Event<> event_;
    Engine::EventToken lateTokens_ = 0;
    bool happened_ = false;
};

} // namespace Brindlex::System
