/*
 * Overrides the two map switches of the remote config when the player's cohort is one of three
 * exact names.
 */
#include "progression/ExperienceCohorts.h"

#include "platform/core/Log.h"

namespace Brindlex::System::Progression {

bool ExperienceCohorts::Apply(const std::optional<std::string>& cohort, Quillo::Configs::RemoteSettingsConfig& config) {
    if (!cohort) return false;
    // Exact names, as the game settings' cohorts: "experience" is no cohort of ours.
    if (*cohort == kExperience) {
        // Each match writes both switches, so the outcome never depends on the remote values:
        // ExperienceNoGoldBars turns Meta off even if it came in on.
        config.Meta = true;
        config.MetaNoGoldBars = false;
    } else if (*cohort == kExperienceNoGoldBars) {
        config.Meta = false;
        config.MetaNoGoldBars = true;
    } else if (*cohort == kNoExperience) {
        config.Meta = false;
        config.MetaNoGoldBars = false;
    } else {
        return false;
    }
    Engine::Log::info("Cohort {}: Meta {}, MetaNoGoldBars {}", *cohort, config.Meta, config.MetaNoGoldBars);
    return true;
}

} // namespace Brindlex::System::Progression
