/*
 * Flies a money icon from a point in the world to the HUD counter and credits the wallet when it
 * lands. Spawn makes the icon and calls Initialize, which fixes the start and the duration; Update
 * then moves it until Arrive pays out and destroys it. The amount lives only in the icon while it
 * flies, so an icon destroyed early credits nothing.
 */
#include "ui/FlyingMoney.h"

#include <algorithm>
#include <cmath>

#include "frame/GameSettings.h"
#include "money/PlayerMoney.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerCharacter.h"
#include "ui/MoneyCounter.h"

namespace Brindlex::UI {

void FlyingMoney::Awake() {
    if (!Engine::EaseFromName(flyEase, ease_)) {
        Engine::Log::warn("FlyingMoney '{}': unknown ease '{}'; flying with InCubic", gameObject().name(), flyEase);
        ease_ = Engine::Ease::InCubic;
    }
}

Engine::RectTransform* FlyingMoney::self() { return GetComponent<Engine::RectTransform>(); }

// Prefers the counter's money target, then the counter's own rectangle. With neither, it answers
// the start point, and the icon stays in place until its time is up.
Engine::Vector2 FlyingMoney::targetScreen() const {
    auto* counter = MoneyCounter::Instance();
    if (!counter) return start_;
    if (auto* target = counter->MoneyTarget()) return target->screenPosition();
    if (auto* rect = counter->GetComponent<Engine::RectTransform>()) return rect->screenPosition();
    return start_;
}

void FlyingMoney::Initialize(Engine::Vector3 worldSpawnPosition, int64_t money) {
    money_ = money;
    auto* settings = Settings::GameSettings::Instance();
    // A missing, non-finite or negative duration becomes 0, which makes the first Update land the
    // icon.
    duration_ = settings && std::isfinite(settings->MoneyFlyDuration()) ? std::max(0.0f, settings->MoneyFlyDuration()) : 0.0f;
    elapsed_ = 0;
    // Without a camera (a headless tool) the icon starts on the counter and simply waits out its flight.
    auto* camera = Engine::Camera::mainOf(world());
    if (camera) {
        const Engine::Vector3 screen = camera->WorldToScreenPoint(worldSpawnPosition);
        start_ = {screen.x, screen.y};
    } else {
        start_ = targetScreen();
    }
    if (auto* rect = self()) rect->SetScreenPosition(start_);
    flying_ = true;
    arrived_ = false;
}

void FlyingMoney::Update() {
    if (!flying_) return;
    elapsed_ += Engine::Time::deltaTime();
    const float t = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    // The counter may move (safe area, resize): aim at where it is now.
    const Engine::Vector2 to = targetScreen();
    if (auto* rect = self()) rect->SetScreenPosition(start_ + (to - start_) * Engine::EvaluateEase(ease_, t));
    if (t >= 1.0f) Arrive();
}

// The flag drops before the payment, so a further Update cannot credit the same money twice.
void FlyingMoney::Arrive() {
    flying_ = false;
    arrived_ = true;
    if (money_ > 0) {
        auto* player = Gameplay::PlayerCharacter::Instance();
        // The world is searched only when there is no player; a player without a wallet leads to
        // the error below.
        auto* wallet = player ? player->Money() : world().FindObjectOfType<Gameplay::PlayerMoney>();
        if (wallet) wallet->AddMoney(money_, 0);
        else Engine::Log::error("FlyingMoney: no wallet to credit {} to", money_);
    }
    world().Destroy(&gameObject());
}

// A null result means no icon was made and nothing was credited, so the amount is still the
// caller's to handle.
FlyingMoney* FlyingMoney::Spawn(Engine::World& world, Engine::Vector3 worldSpawnPosition, int64_t money) {
    auto* counter = MoneyCounter::Instance();
    auto* settings = Settings::GameSettings::Instance();
    if (!counter || !settings) return nullptr;
    auto prefab = settings->FlyMoneyIconPrefab();
    auto* original = prefab.get();
    if (!original) {
        // Static, so the warning appears once however many spawns fail.
        static bool warned = false;
        if (!warned) Engine::Log::warn("FlyingMoney: no fly-money icon template ('{}'); money is credited without the flight", settings->flyMoneyIconPrefab);
        warned = true;
        return nullptr;
    }
    // The icons fly over everything on the counter's canvas: they are its last children.
    Engine::Transform* root = &counter->transform();
    while (root->parent()) root = root->parent();
    auto* icon = world.Instantiate(*original, root);
    auto* fly = icon->GetComponent<FlyingMoney>();
    if (!fly) fly = icon->AddComponent<FlyingMoney>();
    // Must be there before Initialize, which places the icon through it.
    if (!icon->GetComponent<Engine::RectTransform>()) icon->AddComponent<Engine::RectTransform>();
    fly->Initialize(worldSpawnPosition, money);
    return fly;
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::FlyingMoney)
