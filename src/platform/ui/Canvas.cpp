/*
 * Ties a canvas to its world's UiSystem from Awake to OnDestroy. UpdateRoot turns the screen size
 * into a root rectangle in canvas units, from which the layout below it starts.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace Engine {

BOUTIQUE_COMPONENT(Canvas)

void Canvas::Fields(FieldList<Canvas>& f) { f("sortOrder", &Canvas::sortOrder)("renderMode", &Canvas::renderMode); }

void Canvas::Awake() {
    UiBehaviour::Awake();
    UiSystem::Install(world()).Register(this);
}

void Canvas::OnDestroy() {
    // Looks the system up instead of installing it, so teardown never creates one.
    if (auto* ui = world().service<UiSystem>()) ui->Unregister(this);
    UiBehaviour::OnDestroy();
}

void Canvas::UpdateRoot() {
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    auto* scaler = GetComponent<CanvasScaler>();
    scaleFactor_ = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(screen) : 1.0f;
    // Keeps the division below off zero and negative factors.
    if (scaleFactor_ <= 0) scaleFactor_ = 1;
    RectTransform* rt = rectTransform();
    // The root covers the screen; anchors are meaningless for it.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {0, 0};
    // A 1080 by 1920 screen at factor 0.5 gives a root of 2160 by 3840 units.
    rt->sizeDelta = screen / scaleFactor_;
    rt->RecalculateFrom({0, 0, 0, 0}, Affine2D{}, this, scaleFactor_);
}

} // namespace Engine
