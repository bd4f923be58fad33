#pragma once
// An upgrade station on the store floor: a trigger volume that opens its menu
// when the player character walks in. The player-and-staff and customers menus
// are made from their templates for each visit (the RV4 variants when that
// switch is on) under the UI's menus root; the offline-earnings menu is made
// once and shown again.
//
// The menus root is `menusRoot` when set, else the UI object named "Menus",
// else a canvas of the menus' own, made on first use.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "progression/EShopType.h"

namespace Engine {
class Collider;
class Transform;
}

namespace Brindlex::Gameplay {

class UpgradesShop : public Engine::Component {
public:
    static constexpr const char* kMenusRootName = "Menus";

    Engine::Ref<Engine::GameObject> moneyDropTarget;  // where paid cash bundles land (this object when unset)
    System::Progression::EShopType customersShop = System::Progression::EShopType::UPGRADE;
    Engine::Prefab upgradesMenuPrefab;
    Engine::Prefab upgradesMenuPrefabRV4;
    Engine::Prefab customersUpgradesMenuPrefab;
    Engine::Prefab customersUpgradesMenuPrefabRV4;
    Engine::Prefab offlineEarningsMenuPrefab;
    Engine::Ref<Engine::GameObject> menusRoot;
    std::string title;  // the floor sign's text (the sign's own when empty)

    Engine::GameObject* MoneyDropTarget() { return moneyDropTarget ? moneyDropTarget.get() : &gameObject(); }

    // The player walked in: the station's menu opens.
    void OpenMenu();
    void Awake() override;

    // The nearest active station to the player (null when the store has none).
    static UpgradesShop* Closest(Engine::World& world);
    // Where menus are created (see above).
    Engine::Transform& MenusRoot();

    static void Fields(Engine::FieldList<UpgradesShop>& f);

private:
    Engine::GameObject* Create(const Engine::Prefab& normal, const Engine::Prefab& rv4);
};

} // namespace Brindlex::Gameplay
