#include "characters/VIP.h"

namespace Brindlex::Gameplay {

int VIP::GetBagsCount() { return Rack() ? Rack()->ItemsLeft() : 0; }

} // namespace Brindlex::Gameplay

using Brindlex::Gameplay::VIP;
BOUTIQUE_COMPONENT(VIP)
