#pragma once
// The experience cohorts: the publisher's player cohort can put a player into the
// map layer with experience (`Meta`), into it without gold bars (`MetaNoGoldBars`)
// or keep experience off, whatever the remote switches say. The desktop SDK takes
// the cohort from --cohort, so both paths can be run and compared:
//
//   --cohort Experience             Meta on
//   --cohort ExperienceNoGoldBars   MetaNoGoldBars on
//   --cohort NoExperience           both off
//
// Any other name (the feature cohorts of the game settings among them) leaves the
// remote switches as they came.
#include <optional>
#include <string>

#include "services/RemoteSettingsConfig.h"

namespace Brindlex::System::Progression {

class ExperienceCohorts {
public:
    static constexpr const char* kExperience = "Experience";
    static constexpr const char* kExperienceNoGoldBars = "ExperienceNoGoldBars";
    static constexpr const char* kNoExperience = "NoExperience";

    // Sets the two switches for an experience cohort; true when `cohort` was one.
    static bool Apply(const std::optional<std::string>& cohort, Quillo::Configs::RemoteSettingsConfig& config);
};

} // namespace Brindlex::System::Progression
