#include "app/BotVisitorTasks.h"

#include <cmath>

#include "characters/Cashbox.h"
#include "characters/Karen.h"
#include "characters/Robber.h"
#include "frame/GameSettings.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "ui/VIPWandererPopup.h"

namespace App {

namespace {
bool OnScreen(Engine::World& world, const Engine::Vector3& at) {
    auto* camera = Engine::Camera::mainOf(world);
    if (!camera) return true;  // no camera (a tool): everything counts as seen
    const Engine::Vector3 v = camera->WorldToViewportPoint(at);
    return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}
} // namespace

std::optional<Engine::Vector3> BotVisitorTasks::Goal(const Engine::Vector3& me) const {
    // A robber in sight comes first: he is gone with the goods otherwise.
    const Brindlex::Gameplay::Robber* nearest = nullptr;
    float best = 1e30f;
    world_.ForEachComponentOfType<Brindlex::Gameplay::Robber>([&](const Brindlex::Gameplay::Robber& r) {
        if (r.IsRunningAway() || !OnScreen(world_, r.transform().position())) return;
        const float d = glm::length(r.transform().position() - me);
        if (d < best) best = d, nearest = &r;
    });
    if (nearest) return nearest->transform().position();

    // A raging shopper: stand at the desk right beside her.
    auto* karen = Brindlex::Gameplay::Karen::Instance();
    auto* desk = Brindlex::Gameplay::Cashbox::Instance();
    if (karen && desk && karen->IsMakingAScene()) {
        const Engine::Vector3 k = karen->transform().position();
        // Once a cashier works the player reaches the desk through the cashier's
        // volume: stand in it when she is within calming reach of it.
        auto* settings = Brindlex::Settings::GameSettings::Instance();
        const float reach = 2.0f * (settings ? settings->InteractionRadius() : 1.6f);
        if (auto* c = desk->colliderWithCashier.get(); c && c->enabled()) {
            const Engine::Vector3 at = c->transform().position();
            if (glm::length(at - k) < reach - 0.3f) return at;
        }
        Engine::Vector3 towardDesk = desk->transform().position() - k;
        towardDesk.y = 0;
        const float len = glm::length(towardDesk);
        if (len < 1e-3f) return k;
        return k + towardDesk / len * std::min(len, kCalmStandOff);
    }
    return std::nullopt;
}

std::optional<Engine::Vector2> BotVisitorTasks::Tap() const {
    Brindlex::UI::VIPWandererPopup* popup = nullptr;
    world_.ForEachComponentOfType<Brindlex::UI::VIPWandererPopup>([&](Brindlex::UI::VIPWandererPopup& p) {
        if (!popup) popup = &p;
    });
    if (!popup || popup->WaitingForVideo()) return std::nullopt;
    auto* button = options_.takeVipOffer ? popup->takeRewardButton.get() : popup->cancelButton.get();
    if (!button || !button->gameObject().activeInHierarchy()) return std::nullopt;
    // Only once it has grown in: a tap on a button still at scale zero lands nowhere.
    if (button->transform().localScale().x < 0.95f) return std::nullopt;
    auto* rect = button->GetComponent<Engine::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->screenPosition();
}

} // namespace App
