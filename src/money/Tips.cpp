/*
 * Runs a dropped money pickup from its first hop to its removal. Start works out the worth and
 * hops to a clear spot; landing switches the trigger on, and a player who enters it is credited
 * through CollectBy. Update spins the visual and counts down the life time, which ends in Vanish.
 * The canCollect and vanishing_ flags keep these two endings apart, so a tip is either collected
 * or shrunk away.
 */
#include "money/Tips.h"

#include "characters/ShopperServices.h"

#include <algorithm>
#include <cmath>

#include "frame/GameSettings.h"
#include "money/MoneyModifier.h"
#include "money/PlayerMoney.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerZone.h"
#include "progression/UpgradeType.h"
#include "services/QuilloSFX.h"
#include "services/RemoteConfigLoader.h"
#include "services/Soundbank.h"
#include "ui/MoneyFlySpawner.h"
#include "store/IStoreProgress.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(Tips)

namespace {
// A point on the unit sphere, uniformly spread.
Engine::Vector3 RandomOnUnitSphere() {
    // A uniform height with a uniform angle spreads points evenly over the sphere. The ring's
    // radius follows from the height: z = 0.6 gives r = sqrt(1 - 0.36) = 0.8. The max keeps
    // rounding from putting a negative number under the root.
    const float z = Engine::Random::Range(-1.0f, 1.0f);
    const float angle = Engine::Random::Range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

// Takes the largest axis scale, so a stretched object gets the roomier radius: 0.5 under a scale
// of (1, 2, 1) gives 1.0.
float WorldRadius(const Engine::SphereCollider& c) {
    const Engine::Vector3 s = c.transform().lossyScale();
    return std::abs(c.radius) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}
} // namespace

void Tips::Awake() {
    Engine::Ref<Tips> self(this);
    // The handler holds a Ref rather than a bare pointer and looks it up at each contact, so it
    // does nothing once the tip is gone.
    PlayerZone::Ensure(gameObject(), PlayerZone::Kind::Trigger).onEnter += [self](PlayerCharacter& player) {
        if (auto* tip = self.get(); tip && tip->canCollect) tip->CollectBy(player);
    };
    if (!sphereCollider) sphereCollider.reset(GetComponent<Engine::SphereCollider>());
    if (!sphereCollider) Engine::Log::warn("Tips '{}': no sphere trigger; the tip cannot be picked up", gameObject().name());
    // The negated comparison also catches NaN, for which every ordered comparison is false;
    // isfinite catches infinity.
    if (!(jumpDuration >= 0) || !std::isfinite(jumpDuration)) {
        Engine::Log::warn("Tips '{}': jumpDuration {} is out of range; using 0", gameObject().name(), jumpDuration);
        jumpDuration = 0;
    }
    // Off until Land, so the tip can't be picked up in mid-hop.
    SetTrigger(false);
}

void Tips::Start() {
    SetAmount();
    Hop();
}

void Tips::SetTrigger(bool on) {
    if (auto* trigger = sphereCollider.get()) trigger->setEnabled(on);
}

void Tips::SetAmount() {
    // This overload also runs from Start, where it would otherwise overwrite the amount the robber
    // has just set.
    if (isRobberDropable) return;
    auto* progress = StoreProgressOf(world());
    const double grade = progress ? static_cast<double>(progress->GetGradeValue(System::Progression::UpgradeType::VIPCash)) : 0.0;
    const auto& remote = System::RemoteConfigLoader::RemoteConfigSettings;
    // The income decrease applies only under one of these two remote settings; otherwise the grade
    // value goes in unscaled.
    const double factor = (remote.Meta || remote.MetaNoGoldBars) ? ShopperServices::Of(world()).incomeDecreaseFactor() : 1.0;
    SetAmount(MoneyModifier::ModifyValue(Engine::Money::fromDouble(factor * grade)));
}

void Tips::SetAmount(int64_t moneyAmount) {
    if (moneyAmount < 0) {
        Engine::Log::warn("Tips '{}': amount {} is negative; the tip is worth 0", gameObject().name(), moneyAmount);
        moneyAmount = 0;
    }
    amount = moneyAmount;
}

bool Tips::IsSpotBlocked(const Engine::Vector3& spot) {
    // With a world radius of 1.0 the spot needs 0.75 clear around it; without a collider it needs
    // 0.75 * 0.5 = 0.375.
    const float radius = kSpotRadiusFactor * (sphereCollider ? WorldRadius(*sphereCollider) : 0.5f);
    auto& physics = Engine::PhysicsWorld::Of(world());
    // Brings the physics side up to date with transforms moved this frame, so the overlap test
    // doesn't use old positions.
    physics.SyncTransforms();
    for (auto* c : physics.OverlapSphere(spot, radius, blockingLayers, /*includeTriggers*/ false)) {
        // The floor the tip lands on is never in the way.
        if (c && !c->isTrigger && !c->isFloor() && c != sphereCollider.get()) return true;
    }
    return false;
}

Engine::Vector3 Tips::FindLandingSpot(const Engine::Vector3& from) {
    Engine::Vector3 spot = from;
    for (int attempt = 0; attempt < kHopAttempts; ++attempt) {
        const Engine::Vector3 dir = RandomOnUnitSphere();
        // Dropping the height makes the reach vary from 0 to jumpRange: a direction of (0.6, 0.8,
        // 0) with range 1.5 lands 0.9 away. The landing height is 0 whatever the starting height.
        spot = from + Engine::Vector3(dir.x, 0, dir.z) * jumpRange;
        spot.y = 0;
        if (!IsSpotBlocked(spot)) return spot;
    }
    return spot;  // a crowded floor: the last spot tried
}

void Tips::Hop() {
    landed_ = false;
    const Engine::Vector3 spot = FindLandingSpot(transform().position());
    Engine::Ref<Tips> self(this);
    Engine::Tweens::Jump(transform(), spot, jumpHeight, 1, jumpDuration).SetEase(Engine::Ease::Linear).OnComplete([self] {
        if (self) self->Land();
    });
}

void Tips::Land() {
    landed_ = true;
    // Checked again here because the tip may have been closed to collection while it was in the
    // air.
    if (canCollect && !vanishing_) SetTrigger(true);
}

void Tips::Update() {
    if (rotationEnabled && anchor) {
        auto* settings = Settings::GameSettings::Instance();
        const double speed = settings ? settings->moneyRotateSpeed : 0.0;
        // The angle comes from the world clock, not from a running sum. Wrapping in double before
        // the cast keeps it precise late in a long session: 90 degrees a second at 5 s is 450,
        // which wraps to 90.
        const float yaw = static_cast<float>(std::fmod(speed * world().time().time, 360.0));
        anchor->transform().setLocalEulerAngles({0, yaw, 0});
    }
    if (lifeTime > 0 && !vanishing_) {
        lifeTime -= world().time().deltaTime;
        if (lifeTime <= 0) Vanish();
    }
}

void Tips::Vanish() {
    vanishing_ = true;
    canCollect = false;
    SetTrigger(false);
    Engine::Tweens::Kill(transform());  // a hop still under way ends where it is
    // Refers to the object, not this component, because the object is what gets destroyed when the
    // shrink ends.
    Engine::Ref<Engine::GameObject> self(&gameObject());
    Engine::Tweens::Scale(transform(), 0.0f, kVanishDuration).SetEase(Engine::Ease::InBack).OnComplete([self] {
        if (self) self->world().Destroy(self.get());
    });
}

void Tips::CollectBy(PlayerCharacter& player) {
    if (!canCollect || vanishing_) return;
    // Looked up before anything is changed, so a player without a wallet leaves the tip
    // collectable.
    PlayerMoney* wallet = player.Money();
    if (!wallet) {
        Engine::Log::warn("Tips '{}': the player has no wallet; the tip stays", gameObject().name());
        return;
    }
    // Closed before any money moves, so another contact returns at the top and can't credit the
    // tip twice.
    canCollect = false;
    SetTrigger(false);
    rotationEnabled = false;
    Engine::Tweens::Kill(transform());
    if (anchor) Engine::Tweens::Kill(anchor->transform());

    auto* settings = Settings::GameSettings::Instance();
    const float flyDuration = settings ? std::max(0.0f, settings->moneyFlyDuration) : 0.0f;
    const int64_t worth = amount;
    if (worth > 0) {
        if (settings && settings->moneyFly) {
            // The HUD icons fly from the tip to the counter; the first one carries the money
            // and credits it when it arrives.
            UI::MoneyFlySpawner::Spawn(world(), anchor ? anchor->transform().position() : transform().position(), worth);
        } else {
            // The balance changes at once; only the counter waits for the fly duration.
            wallet->AddMoney(worth, flyDuration);
        }
    }
    // Seam "HUD popups": the money popup over the tip shows here.
    Quillo::Audio::QuilloSFX::Play(System::Soundbank::Money::SFX_MONEY, 0.6f);
    Engine::Haptics::Success();
    world().Destroy(&gameObject());
}

} // namespace Brindlex::Gameplay
