#pragma once
// Whether the device can reach the internet. A desktop is taken to be online;
// tests (and a future network probe) set it.
#include "platform/core/ProcessState.h"

namespace Engine {

class InternetReachability {
public:
    static bool IsReachable() { return reachable(); }
    static void SetReachable(bool online) { reachable() = online; }

private:
    static bool& reachable() {
        static bool online = true;
        // Header-only: registered on first use, which is when there is something to reset.
        static const bool registered = ProcessState::OnReset("internet reachability", [] { reachable() = true; });
        (void)registered;
        return online;
    }
};

} // namespace Engine
