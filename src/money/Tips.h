#pragma once
// A tip: one spinning money pickup that a VIP shopper or a caught robber drops.
// It hops to a free spot nearby, can be picked up once it has landed by walking
// into it (its trigger, followed by the object's PlayerZone), and vanishes by
// itself when its life time runs out.
//
// Dropping one: instantiate the tip template where the dropper stands. A VIP's tip
// is worth the VIP cash upgrade (SetAmount() at start, again after that upgrade is
// bought); a robber's tip has `isRobberDropable` on and the robber sets `amount`
// (or calls SetAmount(amount)) right after instantiating it.
#include <cstdint>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/SphereCollider.h"

namespace Brindlex::Gameplay {

class PlayerCharacter;

class Tips : public Engine::Component {
public:
    static constexpr int kHopAttempts = 50;
    static constexpr float kSpotRadiusFactor = 0.75f;  // of the trigger's radius: the room a landing spot needs
    static constexpr float kVanishDuration = 0.3f;

    float jumpRange = 1.5f;
    float jumpHeight = 1.0f;
    float jumpDuration = 0.4f;
    Engine::LayerMask blockingLayers = 0;  // a landing spot must be clear of solid colliders on these
    Engine::Ref<Engine::GameObject> anchor;  // the spinning visual
    float collectSpeed = 0;
    Engine::Ref<Engine::ParticleSystem> trailRenderer;
    bool isRobberDropable = false;  // the robber sets the worth, not the VIP cash upgrade
    float lifeTime = 0;             // seconds until the tip vanishes; 0 or less: it stays
    Engine::Event<> OnJumpEnd;
    Engine::Ref<Engine::SphereCollider> sphereCollider;  // the trigger; the one on this object when unset
    int64_t amount = 0;
    bool canCollect = true;
    bool rotationEnabled = true;

    // The worth from the VIP cash upgrade; a robber's tip keeps its amount.
    void SetAmount();
    // The worth given directly (0 for a negative one).
    void SetAmount(int64_t moneyAmount);

    // The hop has ended and the tip can be walked into.
    bool HasLanded() const { return landed_; }
    bool IsVanishing() const { return vanishing_; }
    // Where a hop from `from` lands: the first of up to 50 random spots in reach that is
    // clear of `blockingLayers`, else the last one tried.
    Engine::Vector3 FindLandingSpot(const Engine::Vector3& from);
    bool IsSpotBlocked(const Engine::Vector3& spot);

    void Awake() override;
    void Start() override;
    void Update() override;
    // Picked up by this player: credited once, then the tip is removed.
    void CollectBy(PlayerCharacter& player);

    static void Fields(Engine::FieldList<Tips>& f) {
        f("jumpRange", &Tips::jumpRange)("jumpHeight", &Tips::jumpHeight)("jumpDuration", &Tips::jumpDuration)(
            "blockingLayers", &Tips::blockingLayers)("anchor", &Tips::anchor)("collectSpeed", &Tips::collectSpeed)(
            "trailRenderer", &Tips::trailRenderer)("isRobberDropable", &Tips::isRobberDropable)("lifeTime", &Tips::lifeTime)(
            "sphereCollider", &Tips::sphereCollider)("amount", &Tips::amount)("canCollect", &Tips::canCollect)(
            "rotationEnabled", &Tips::rotationEnabled);
    }

private:
    void Hop();
    void Land();
    void Vanish();
    void SetTrigger(bool on);

    bool landed_ = false;
    bool vanishing_ = false;
};

} // namespace Brindlex::Gameplay
