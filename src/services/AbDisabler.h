#pragma once
// Scene objects that exist only on one side of a shelf test: on creation,
// before anything else starts, the object goes when its test's remote switch
// equals `Invert` (without Invert it lives only when the switch is on, with
// Invert only when it is off).
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Brindlex::System {

class AbDisabler : public Engine::Component {
public:
    enum class AbType : int32_t { MULTIPLE_SHELVES = 0, MULTIPLE_SHELVES_BUILD = 1 };

    AbType Type = AbType::MULTIPLE_SHELVES;
    bool Invert = false;

    // The remote switch its test reads.
    static bool SettingOf(AbType type);

    void Awake() override;
    static void Fields(Engine::FieldList<AbDisabler>& f) { f("Type", &AbDisabler::Type)("Invert", &AbDisabler::Invert); }
};

} // namespace Brindlex::System

BOUTIQUE_ENUM_NAMES(Brindlex::System::AbDisabler::AbType,
                    {{"MULTIPLE_SHELVES", Brindlex::System::AbDisabler::AbType::MULTIPLE_SHELVES},
                     {"MULTIPLE_SHELVES_BUILD", Brindlex::System::AbDisabler::AbType::MULTIPLE_SHELVES_BUILD}})
