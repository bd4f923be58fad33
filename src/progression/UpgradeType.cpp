/*
 * Finds a type's name by searching the registered table by value, and builds a numbered name when
 * nothing matches.
 */
#include "progression/UpgradeType.h"

namespace Brindlex::System::Progression {

std::string UpgradeTypeName(UpgradeType type) {
    if (auto* names = Engine::EnumNames<UpgradeType>::get())
        for (auto& [name, value] : *names)
            if (value == type) return name;
    return "UpgradeType(" + std::to_string(static_cast<int32_t>(type)) + ")";
}

} // namespace Brindlex::System::Progression
