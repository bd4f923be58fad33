#include "characters/ShopperServices.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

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
    return world.setService(std::make_shared<ShopperServices>());
}

} // namespace Brindlex::Gameplay
