#pragma once
// One number for where a run ended: the progress as it would be saved and every
// object of the loaded scenes (name, active flag, position, rotation, scale, to
// the bit). Two runs with the same hash ended in the same state; a replay checks
// itself against its recording with it.
#include <cstdint>
#include <string>

namespace Engine {
class World;
}

namespace App {

class StateHash {
public:
    StateHash() = delete;
    static uint64_t Of(const Engine::World& world);
    // 16 hex digits.
    static std::string Text(uint64_t hash);
};

} // namespace App
