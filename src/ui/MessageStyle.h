#pragma once
// The looks of a HUD text message: the effects panel has one template per style.
#include "platform/core/Registry.h"

namespace Brindlex::UI {

enum class MessageStyle { Style1 = 0, Style2 = 1, Style3 = 2 };

} // namespace Brindlex::UI

BOUTIQUE_ENUM_NAMES(Brindlex::UI::MessageStyle, {{"Style1", Brindlex::UI::MessageStyle::Style1},
                                                 {"Style2", Brindlex::UI::MessageStyle::Style2},
                                                 {"Style3", Brindlex::UI::MessageStyle::Style3}})
