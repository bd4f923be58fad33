/*
 * Keeps a HUD arrow on a border just inside the screen edge while its target is out of view. In
 * each LateUpdate the target's position is shifted towards the player and projected to the
 * viewport. Place then decides whether the arrow shows and where, and ArrowAngle turns it. Create
 * supplies the object, from a prefab or built in code, and sets the target that LateUpdate needs
 * before it shows anything.
 */
#include "ui/Pointer.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerCharacter.h"

namespace Brindlex::UI {

// Scales the offset from the screen centre until its longer axis touches the inset border. A
// target in front at viewport (1.5, 0.5) with inset 0.1 gives c = 2, e = 0, edge = 0.9 and s =
// 2.22, so the arrow lands at (0.95, 0.5).
Pointer::Placement Pointer::Place(Engine::Vector3 viewport, float inset) {
    Placement p;
    const bool onScreen = viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1;
    // The default Placement is hidden. The borders 0 and 1 themselves still count as on screen.
    if (onScreen && viewport.z >= 0) return p;
    float c = 2 * (viewport.x - 0.5f);
    float e = 2 * (viewport.y - 0.5f);
    // Behind the camera the projection mirrors: flip it so the arrow still points the way to turn.
    if (viewport.z < 0) {
        c = -c;
        e = -e;
    }
    // The lower bound keeps the divisor below above zero, even for an inset of 1 or more.
    const float edge = std::clamp(1 - inset, 0.05f, 1.0f);
    // Both axes are divided by the same factor, so the direction from the centre is kept.
    const float s = std::max(std::abs(c), std::abs(e)) / edge;
    p.shown = true;
    // The negated test also catches NaN, which a plain s <= 0 would let through.
    if (!(s > 0) || !std::isfinite(s)) {
        p.viewport = {0.5f, 0.5f - edge / 2};  // dead behind: point down
        return p;
    }
    p.viewport = {c / (2 * s) + 0.5f, e / (2 * s) + 0.5f};
    return p;
}

// Zero is straight up and positive angles turn counter-clockwise, so a point directly to the right
// (1, 0) gives -90.
float Pointer::ArrowAngle(Engine::Vector3 local) { return -std::atan2(local.x, local.y) * 180.0f / 3.14159265358979f; }

void Pointer::Awake() {
    // LateUpdate overwrites this child's rotation, so its starting z is kept here as the base to
    // counter-rotate from.
    if (auto* keep = ignoreRotateTransform.get()) defaultIgnoreRotateZ_ = keep->transform().localEulerAngles().z;
    Show(false);
}

void Pointer::Show(bool on) {
    shown_ = on;
    if (auto* img = pointerImage.get(); img && img->activeSelf() != on) img->SetActive(on);
}

void Pointer::Destroy() { world().Destroy(&gameObject()); }

void Pointer::LateUpdate() {
    auto* t = target.get();
    auto* camera = Engine::Camera::mainOf(world());
    // A target that is gone or inactive hides the arrow, but the component stays and shows it
    // again if the target becomes active.
    if (!t || !camera || !t->activeInHierarchy()) {
        Show(false);
        return;
    }
    Engine::Vector3 aim = t->transform().position();
    if (auto* player = Gameplay::PlayerCharacter::Instance()) {
        const Engine::Vector3 from = player->transform().position();
        Engine::Vector3 d = from - aim;
        // The shift towards the player is horizontal only. The length test below avoids
        // normalizing a zero vector when the player stands on the target.
        d.y = 0;
        if (glm::length(d) > 1e-4f) aim += glm::normalize(d) * offsetFromTarget;
        aim.y = from.y;
    }
    const Placement p = Place(camera->WorldToViewportPoint(aim), offsetFromScreenEdge);
    Show(p.shown);
    if (!p.shown) return;
    const Engine::Vector3 screen = camera->ViewportToScreenPoint({p.viewport, 0});
    if (auto* rect = GetComponent<Engine::RectTransform>()) rect->SetScreenPosition({screen.x, screen.y});
    if (!rotateTowardsTarget) return;
    // The w of 1 makes the camera's translation count, so the angle is taken from the camera's
    // position.
    const Engine::Vector4 local = camera->worldToCameraMatrix() * Engine::Vector4(aim, 1);
    angle_ = ArrowAngle({local.x, local.y, local.z});
    transform().setLocalEulerAngles({0, 0, angle_});
    // Cancels the parent's turn: with the arrow at -90 and a base of 0 the child gets +90 and
    // stays upright.
    if (auto* keep = ignoreRotateTransform.get()) keep->transform().setLocalEulerAngles({0, 0, defaultIgnoreRotateZ_ - angle_});
}

Pointer* Pointer::Create(Engine::World& world, const Engine::Prefab& prefab, Engine::GameObject& t) {
    Engine::Transform* root = nullptr;
    if (auto* hud = world.Find("HUD"); hud && hud->GetComponent<Engine::Canvas>()) root = &hud->transform();
    else if (auto* canvas = world.FindObjectOfType<Engine::Canvas>()) root = &canvas->transform();
    Engine::GameObject* g = nullptr;
    if (prefab) g = world.Instantiate(*prefab.get(), root);
    if (!g) {
        // No authored arrow: a red disc with a tip that turns towards the target
        // and a "!" kept upright inside it.
        g = world.CreateGameObject("Pointer", root);
        g->AddComponent<Engine::RectTransform>()->sizeDelta = {72, 72};
        Engine::GameObject* arrow = world.CreateGameObject("Arrow", &g->transform());
        arrow->AddComponent<Engine::RectTransform>()->StretchToParent();
        Engine::GameObject* tip = world.CreateGameObject("Tip", &arrow->transform());
        auto* tipRect = tip->AddComponent<Engine::RectTransform>();
        tipRect->sizeDelta = {34, 34};
        tipRect->anchoredPosition = {0, 36};
        // A square turned by 45 degrees and centred on the rim of the 72-unit disc leaves one
        // corner sticking out at the top, which matches angle 0 meaning up.
        tip->transform().setLocalEulerAngles({0, 0, 45});
        auto* tipImage = tip->AddComponent<Engine::Image>();
        tipImage->color = {0.9f, 0.15f, 0.15f, 0.95f};
        tipImage->raycastTarget = false;
        auto* disc = arrow->AddComponent<Engine::Image>();
        disc->sprite = "textures/ui/circle.png";
        disc->color = {0.9f, 0.15f, 0.15f, 0.95f};
        disc->raycastTarget = false;
        Engine::GameObject* mark = world.CreateGameObject("Mark", &arrow->transform());
        mark->AddComponent<Engine::RectTransform>()->StretchToParent();
        auto* text = mark->AddComponent<Engine::Text>();
        text->text = "!";
        text->fontSize = 46;
        text->alignment = Engine::TextAnchor::MiddleCenter;
        text->color = {1, 1, 1, 1};
        text->raycastTarget = false;
        auto* p = g->AddComponent<Pointer>();
        p->pointerImage.reset(arrow);
        p->ignoreRotateTransform.reset(mark);
        // The image reference is set only after the component is added, so it is hidden here
        // whether or not Awake has already run.
        p->Show(false);
    }
    auto* pointer = g->GetComponent<Pointer>();
    // Covers a prefab that carries no Pointer of its own.
    if (!pointer) pointer = g->AddComponent<Pointer>();
    pointer->SetTarget(&t);
    return pointer;
}

} // namespace Brindlex::UI

using Brindlex::UI::Pointer;
BOUTIQUE_COMPONENT(Pointer)
