/*
 * Destroys its own object in Awake when the selected remote switch equals Invert; a Type other
 * than MULTIPLE_SHELVES_BUILD falls back to the multipleShelves switch.
 */
#include "services/AbDisabler.h"

#include "platform/core/World.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::System {

BOUTIQUE_COMPONENT(AbDisabler)

bool AbDisabler::SettingOf(AbType type) {
    const auto& remote = RemoteConfigLoader::RemoteConfigSettings;
    return type == AbType::MULTIPLE_SHELVES_BUILD ? remote.multipleShelvesBuild : remote.multipleShelves;
}

void AbDisabler::Awake() {
    if (SettingOf(Type) == Invert) world().DestroyImmediate(&gameObject());
}

} // namespace Brindlex::System
