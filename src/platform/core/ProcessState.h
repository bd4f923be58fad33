#pragma once
// State that lives outside every world: the content root and its overrides, the
// preference store, the data folder, the publisher SDK, the settings records,
// the remote settings, the screen, the random source, ... Each owner registers
// here how to put its part back the way a fresh process has it, so one call
// (the test environment's) resets all of it and nothing is forgotten when a new
// process-wide service arrives.
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class ProcessState {
public:
    ProcessState() = delete;

    // Registers how to reset the state called `name`. A second registration under
    // the same name replaces the first (templates register once per type, but a
    // header-only owner may be reached from several places). Returns true, so a
    // namespace-scope constant can carry the registration.
    static bool OnReset(std::string name, std::function<void()> reset);
    // Every registered reset, in the order they were registered.
    static void ResetAll();
    // The names registered so far (for the docs and a test that lists them).
    static std::vector<std::string> Names();
};

} // namespace Engine
