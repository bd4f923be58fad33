#pragma once
// A paying zone where a rack, a desk or an area will appear. This is the side the
// store's restore and save use: set-up, residual cost, instant completion and the
// forced opening of the way to the next store. Paying tick by tick is not here yet.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class BuildableObject : public Engine::Component {
public:
    bool isConnectedToLevel = true;
    int64_t cost = 0;  // remaining cost
    Engine::Ref<Engine::GameObject> buildObject;
    Engine::Ref<Engine::GameObject> particles;
    Engine::Ref<Engine::GameObject> priceCube;
    bool disableObjects = false;
    std::vector<Engine::Ref<Engine::GameObject>> objectsToDisable;

    int64_t Cost() const { return cost; }
    int64_t DefaultCost() const { return defaultCost_; }
    Engine::GameObject* BuildObject() const { return buildObject.get(); }
    bool completed() const { return completed_; }

    virtual void Initialize();
    virtual void CompleteBuild(bool instant);
    void SetResidualCost(int64_t residualCost);
    void ForceOpen();

    static void Fields(Engine::FieldList<BuildableObject>& f) {
        f("isConnectedToLevel", &BuildableObject::isConnectedToLevel)("cost", &BuildableObject::cost)(
            "buildObject", &BuildableObject::buildObject)("particles", &BuildableObject::particles)(
            "priceCube", &BuildableObject::priceCube)("disableObjects", &BuildableObject::disableObjects)(
            "objectsToDisable", &BuildableObject::objectsToDisable);
    }

private:
    int64_t defaultCost_ = 0;
    bool initialized_ = false;
    bool completed_ = false;
};

} // namespace Brindlex::Gameplay
