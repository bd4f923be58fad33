#pragma once
#include <cstdint>

#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

// The one global notion of a round: a store stands OnHold until the first tap.
enum class RoundState : int32_t { OnHold = 0, InProgress = 1, Failed = 2, Completed = 3 };

} // namespace Brindlex::Gameplay

BOUTIQUE_ENUM_NAMES(Brindlex::Gameplay::RoundState, {{"OnHold", Brindlex::Gameplay::RoundState::OnHold},
                                                     {"InProgress", Brindlex::Gameplay::RoundState::InProgress},
                                                     {"Failed", Brindlex::Gameplay::RoundState::Failed},
                                                     {"Completed", Brindlex::Gameplay::RoundState::Completed}})
