#pragma once
// Whether the device can reach the internet. A desktop is taken to be online;
// tests (and a future network probe) set it.
namespace Engine {

class InternetReachability {
public:
    static bool IsReachable() { return reachable(); }
    static void SetReachable(bool online) { reachable() = online; }

private:
    static bool& reachable() {
        static bool online = true;
        return online;
    }
};

} // namespace Engine
