#pragma once
// The player's movement: the joystick drives a physics body with the speed
// curve, the character turns toward where it walks, never walks off the floor,
// and every frame looks for what it can reach (racks, the desk, the storage).
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Registry.h"
#include "platform/physics/LayerMask.h"

namespace Engine {
class Collider;
class Rigidbody;
}

namespace Brindlex::Gameplay {
class PlayerCharacter;
class PlayerZone;
class BuildableObject;
}

namespace Brindlex::Gameplay::Player {

class PlayerMover : public Engine::Component {
public:
    static constexpr float kHoverboardRaiseTime = 0.3f;  // seconds to step onto or off the board

    Engine::LayerMask interactiveLayer = Engine::kAllLayers;
    Engine::LayerMask walkableLayer = Engine::kAllLayers;
    Engine::Ref<Engine::GameObject> playerRoot;  // the visual root lifted and tilted on the hoverboard
    Engine::Ref<Engine::GameObject> hoverboard;
    Engine::Prefab hoverboardDisappearPrefab;
    float yOffsetForHoverboard = 0.35f;
    float maxLeanAngleOnHoverboard = 12;
    float offsetFromEdges = 0.45f;
    int movementRestrictionConditionsCount = 0;
    bool isMobilityBonusActive = false;
    float mobilityBonusDuration = 0;
    float mobilityBonusSpeed = 0;
    float speedMultiplier = 1;
    float lastStepTime = -1;
    float delayStep = 1.65f;

    bool CanMove() const { return canMove_; }
    Engine::Vector3 Velocity() const;

    void StopMovement();
    void TryToEnableMovement();
    void ForceStop(bool disableMovement);
    void SetSpeedMultiplier(float multiplier) { speedMultiplier = multiplier; }
    void ActivateMobilityBonus(float speed, float duration);

    // The joystick value when it is being used beyond its dead zone.
    bool IsJoystickActive(Engine::Vector2& value) const;

    // Raised for each footstep the character takes (the sound layer plays it).
    Engine::Event<> onFootstep;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<PlayerMover>& f);

private:
    void ReachCheck();
    void LeaveReach();
    // Pays into the nearest build zone in reach, when the player may; false when none is in reach.
    bool PayIntoBuildable(const std::vector<Engine::Collider*>& hits, PlayerCharacter& pc, float dt);
    void LeaveBuildable();
    void DeactivateMobilityBonus();
    void ClampToFloor(Engine::Vector3& velocity) const;

    Engine::Ref<Engine::Rigidbody> selfBody_;
    Engine::Ref<PlayerCharacter> playerCharacter_;
    std::vector<Engine::Ref<PlayerZone>> inReach_;  // the reach zones told last frame, in reach order
    Engine::Ref<PlayerZone> lastBuildable_;         // the build zone being paid into: its sound plays once
    bool canMove_ = false;
    Engine::EventToken roundToken_ = 0;
};

} // namespace Brindlex::Gameplay::Player
