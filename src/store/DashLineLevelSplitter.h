#pragma once
// A dashed line on the floor between two sections of a store: only the cohorts
// that split a store into goals see it.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class DashLineLevelSplitter : public Engine::Component {
public:
    void Start() override;
    static void Fields(Engine::FieldList<DashLineLevelSplitter>&) {}
};

} // namespace Brindlex::Gameplay
