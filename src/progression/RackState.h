#pragma once
// Goods left on one rack when the game last saved.
#include <cstdint>
#include <string>

namespace Brindlex::System::Progression {

struct RackState {
    std::string RackName;  // the rack's scene-object name
    int32_t Items = 0;
    bool operator==(const RackState&) const = default;
};

} // namespace Brindlex::System::Progression
