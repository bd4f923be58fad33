#pragma once
// A buildable that is partly paid: what is still owed on it.
#include <cstdint>
#include <string>

namespace Brindlex::System::Progression {

struct BuildState {
    std::string BuildableName;  // the buildable's scene-object name
    int64_t MoneyToComplete = 0;
    bool operator==(const BuildState&) const = default;
};

} // namespace Brindlex::System::Progression
