#pragma once
// A VIP shopper: takes everything left on its rack (as many as its hands hold).
// Seam "VIP visit": the sale speed and the tip.
#include "characters/Customer.h"

namespace Brindlex::Gameplay {

class VIP : public Customer {
public:
    bool IsVIP() const override { return true; }
    int GetBagsCount() override;

    static void Fields(Engine::FieldList<VIP>& f) { CustomerFields(f); }
};

} // namespace Brindlex::Gameplay
