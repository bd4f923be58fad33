#include "characters/ShopperServices.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "store/Shop.h"

namespace Brindlex::Gameplay {

float ShopperServices::GradeValue(UpgradeType type) const {
    if (!upgrades) return 0;
    const int grade = currentGrade ? currentGrade(type) : 0;
    try {
        return upgrades->GetValueGrade(type, grade).Value();
    } catch (const std::exception& e) {
        Engine::Log::error("ShopperServices: no {} ladder in the store's upgrades ({})", System::Progression::UpgradeTypeName(type), e.what());
        return 0;
    }
}

ShopperServices& ShopperServices::Of(Engine::World& world) {
    if (auto* s = world.service<ShopperServices>()) return *s;
    auto services = std::make_shared<ShopperServices>();
    services->roundInProgress = [] {
        auto* shop = Shop::Instance();
        return !shop || shop->RoundInProgress();
    };
    return world.setService(services);
}

} // namespace Brindlex::Gameplay
