#pragma once
// The upgrade zone of a money generator, on a child object of it with a sphere
// trigger: standing still inside for `delay` seconds opens the generator's
// upgrade menu. Steering (the pointer held, or the joystick pushed) keeps
// restarting the wait. A generator built with the player already standing on it
// waits for the player to leave and come back first.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

class StockObject;

class StockMenuTrigger : public Engine::Component {
public:
    static constexpr float kBuiltUnderPlayerRadius = 1.2f;  // times the sphere's radius

    float delay = 0.5f;                       // seconds of standing still before the menu opens
    Engine::Prefab stockUpgradesMenuPrefab;     // the menu
    Engine::Prefab stockUpgradesMenuPrefabRV4;  // its variant when the remote RV4 is on
    bool isInTrigger = false;
    bool wasOpen = false;
    bool waitForPlayerExit = false;
    float currentDelay = 0;

    // The generator this zone belongs to (on this object or above it).
    StockObject* Stock() const;

    // The sphere trigger is this object's PlayerZone (added when the scene has none).
    void OnPlayerEnter();
    void OnPlayerExit();

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Fields(Engine::FieldList<StockMenuTrigger>& f) {
        f("delay", &StockMenuTrigger::delay)("stockUpgradesMenuPrefab", &StockMenuTrigger::stockUpgradesMenuPrefab)(
            "stockUpgradesMenuPrefabRV4", &StockMenuTrigger::stockUpgradesMenuPrefabRV4);
    }

private:
    static bool PlayerIsSteering();
    Engine::Transform* MenusRoot() const;
    void OpenMenu();

};

} // namespace Brindlex::Gameplay
