#include "platform/core/ProcessState.h"

#include <algorithm>
#include <utility>

namespace Engine {

namespace {
struct Entry {
    std::string name;
    std::function<void()> reset;
};
// A function-local list: owners register from their own static initialisers,
// whose order across files is unspecified.
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}
} // namespace

bool ProcessState::OnReset(std::string name, std::function<void()> reset) {
    auto& list = entries();
    auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.name == name; });
    if (it != list.end()) it->reset = std::move(reset);
    else list.push_back({std::move(name), std::move(reset)});
    return true;
}

void ProcessState::ResetAll() {
    // A reset may reach another owner for the first time and register it: walk by
    // index so the list may grow while this runs.
    auto& list = entries();
    for (size_t i = 0; i < list.size(); ++i) {
        auto fn = list[i].reset;
        if (fn) fn();
    }
}

std::vector<std::string> ProcessState::Names() {
    std::vector<std::string> out;
    for (const auto& e : entries()) out.push_back(e.name);
    return out;
}

} // namespace Engine
