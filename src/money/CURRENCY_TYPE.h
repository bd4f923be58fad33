#pragma once
#include <cstdint>

#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

// The two balances a price can be paid from.
enum class CURRENCY_TYPE : int32_t { NORMAL_CURRENCY = 0, HARD_CURRENCY = 1 };

} // namespace Brindlex::Gameplay

BOUTIQUE_ENUM_NAMES(Brindlex::Gameplay::CURRENCY_TYPE, {{"NORMAL_CURRENCY", Brindlex::Gameplay::CURRENCY_TYPE::NORMAL_CURRENCY},
                                                        {"HARD_CURRENCY", Brindlex::Gameplay::CURRENCY_TYPE::HARD_CURRENCY}})
