#pragma once
// The complaining shopper. Until her scene is in, she shops like anyone else
// but always queues in the scene line; there is at most one at a time.
#include "characters/Customer.h"

namespace Brindlex::Gameplay {

class Karen : public Customer {
public:
    static Karen* Instance() { return instance_.get(); }
    bool IsKaren() const override { return true; }

    static void Fields(Engine::FieldList<Karen>& f) { CustomerFields(f); }

protected:
    void OnCreated() override;

private:
    static inline Engine::Ref<Karen> instance_;
};

} // namespace Brindlex::Gameplay
