#pragma once
// Removes its object a number of game seconds after it starts: for effects and
// pop-ups whose template decides their own lifetime (a shopper's check bubble).
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace Brindlex::Utilities {

class DestroyAfterSeconds : public Engine::Component {
public:
    float seconds = 3;
    void Start() override { world().Destroy(&gameObject(), seconds > 0 ? seconds : 0); }
    static void Fields(Engine::FieldList<DestroyAfterSeconds>& f) { f("seconds", &DestroyAfterSeconds::seconds); }
};

} // namespace Brindlex::Utilities
