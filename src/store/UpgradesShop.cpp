/*
 * Opens the menu that belongs to an upgrade station when the player steps into its zone. The zone
 * callback calls OpenMenu, which picks by station type, and Create places a copy of the chosen
 * template under the root that MenusRoot finds or builds. Each menu class is reached through its
 * Instance, so a menu that already exists is not made twice, even by another station of the same
 * type.
 */
#include "store/UpgradesShop.h"

#include <limits>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WorldLabel.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerZone.h"
#include "progression/UpgradeEffects.h"
#include "services/RemoteConfigLoader.h"
#include "ui/CustomersUpgradesMenu.h"
#include "ui/OfflineEarningsUpgradeMenu.h"
#include "ui/UpgradesMenu.h"

namespace Brindlex::Gameplay {

using System::Progression::EShopType;

void UpgradesShop::Fields(Engine::FieldList<UpgradesShop>& f) {
    f("moneyDropTarget", &UpgradesShop::moneyDropTarget)("customersShop", &UpgradesShop::customersShop)(
        "upgradesMenuPrefab", &UpgradesShop::upgradesMenuPrefab)("upgradesMenuPrefabRV4", &UpgradesShop::upgradesMenuPrefabRV4)(
        "customersUpgradesMenuPrefab", &UpgradesShop::customersUpgradesMenuPrefab)(
        "customersUpgradesMenuPrefabRV4", &UpgradesShop::customersUpgradesMenuPrefabRV4)(
        "offlineEarningsMenuPrefab", &UpgradesShop::offlineEarningsMenuPrefab)("menusRoot", &UpgradesShop::menusRoot)("title", &UpgradesShop::title);
}

BOUTIQUE_COMPONENT(UpgradesShop)

void UpgradesShop::Awake() {
    System::Progression::UpgradeEffects::Install(world());
    // The station's floor trigger is its PlayerZone: stepping in opens the menu.
    Engine::Ref<UpgradesShop> self(this);
    // The handle is tested at each entry, so an event after the station's removal opens nothing.
    PlayerZone::Ensure(gameObject(), PlayerZone::Kind::Trigger).onEnter += [self](PlayerCharacter&) {
        if (auto* shop = self.get()) shop->OpenMenu();
    };
    if (!title.empty())
        if (auto* sign = gameObject().GetComponentInChildren<Engine::WorldLabel>(true)) sign->text = title;
}


// The result is kept in menusRoot, so the scene is searched only while that handle is empty, which
// includes the case where the earlier root was destroyed.
Engine::Transform& UpgradesShop::MenusRoot() {
    if (auto* root = menusRoot.get()) return root->transform();
    for (auto* rt : world().FindObjectsOfType<Engine::RectTransform>())
        if (rt->gameObject().name() == kMenusRootName) {
            menusRoot.reset(&rt->gameObject());
            return rt->transform();
        }
    // No UI root in this scene: the menus get a canvas of their own, above the HUD.
    auto* go = world().CreateGameObject(kMenusRootName);
    auto* canvas = go->AddComponent<Engine::Canvas>();
    canvas->sortOrder = 20;
    auto* scaler = go->AddComponent<Engine::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    // The new canvas bears the name the search looks for and is stored here, so this station's
    // next visit uses it again.
    menusRoot.reset(go);
    return go->transform();
}

Engine::GameObject* UpgradesShop::Create(const Engine::Prefab& normal, const Engine::Prefab& rv4) {
    // The RV4 template needs both the switch and a filled slot; with the switch on and the slot
    // empty, the normal one is used. That is why the offline-earnings call can pass an empty
    // second template.
    const Engine::Prefab& p = System::RemoteConfigLoader::RemoteConfigSettings.RV4 && rv4 ? rv4 : normal;
    if (!p) {
        Engine::Log::error("{}: no menu template for this station", gameObject().name());
        return nullptr;
    }
    auto* menu = world().Instantiate(*p.get(), &MenusRoot());
    // The copy is switched on whatever state the template was saved in.
    menu->SetActive(true);
    return menu;
}

void UpgradesShop::OpenMenu() {
    switch (customersShop) {
    case EShopType::OFFLINEEARNINGS:
        // This type is shown again on every visit when its instance exists; Create runs only when
        // there is none.
        if (auto* menu = UI::OfflineEarningsUpgradeMenu::Instance()) menu->Show();
        else if (auto* go = Create(offlineEarningsMenuPrefab, {}))
            if (auto* m = go->GetComponent<UI::OfflineEarningsUpgradeMenu>()) m->Show();
        break;
    case EShopType::CUSTOMERUPGRADE:
        // An existing customers menu is left as it is, so stepping in again while it is there
        // neither adds a second one nor restarts it.
        if (!UI::CustomersUpgradesMenu::Instance())
            if (auto* go = Create(customersUpgradesMenuPrefab, customersUpgradesMenuPrefabRV4))
                if (auto* m = go->GetComponent<UI::CustomersUpgradesMenu>()) m->Show();
        break;
    case EShopType::UPGRADE:
        // It sets itself up and shows itself when it starts.
        if (!UI::UpgradesMenu::Instance()) Create(upgradesMenuPrefab, upgradesMenuPrefabRV4);
        break;
    }
}

UpgradesShop* UpgradesShop::Closest(Engine::World& world) {
    auto* pc = PlayerCharacter::Instance();
    // Without a player the distance is measured from the world origin, so a station is still
    // returned if there is one.
    const Engine::Vector3 at = pc ? pc->transform().position() : Engine::Vector3(0);
    UpgradesShop* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (auto* s : world.FindObjectsOfType<UpgradesShop>()) {
        // Squared distances sort the same way as real ones and save the root: stations 3 and 4
        // units away compare as 9 and 16.
        const float d = Engine::Math::sqrDistance(s->transform().position(), at);
        // The strict comparison keeps the first station found when two are equally far.
        if (d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return best;
}

} // namespace Brindlex::Gameplay
