#include "store/BuildableObject.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "store/IBuildable.h"
#include "store/IStoreProgress.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(BuildableObject)

void BuildableObject::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    defaultCost_ = cost;
    if (!buildObject) Engine::Log::warn("Не назначен объект для постройки в объекте {}", gameObject().name());
    if (buildObject) buildObject->SetActive(false);
    if (particles) particles->SetActive(false);
}

void BuildableObject::SetResidualCost(int64_t residualCost) {
    if (residualCost < cost) cost = residualCost;
}

void BuildableObject::ForceOpen() {
    for (auto& o : objectsToDisable)
        if (o) world().Destroy(o.get());
    if (buildObject) buildObject->SetActive(true);
}

void BuildableObject::CompleteBuild(bool instant) {
    if (completed_) return;
    completed_ = true;
    cost = 0;
    if (buildObject) buildObject->SetActive(true);
    if (disableObjects)
        for (auto& o : objectsToDisable) {
            if (!o) continue;
            auto leavers = o->GetComponents<IBuildableDisable>();
            if (leavers.empty()) o->SetActive(false);
            for (auto* l : leavers) l->OnBuildDisable(instant);
        }
    if (particles && !instant) particles->SetActive(true);
    if (priceCube) priceCube->SetActive(false);
    if (instant) return;
    if (auto* progress = StoreProgressOf(world())) progress->AddBuiltObjectName(gameObject().name(), isConnectedToLevel);
    if (buildObject)
        for (auto* b : buildObject->GetComponents<IBuildable>()) b->OnBuild();
}

} // namespace Brindlex::Gameplay
