/*
 * Converts points between world, viewport, screen and canvas space, and finds a world's main
 * camera among those that registered on enable. Outward, a point goes through the view matrix,
 * projection and perspective divide, then the pixel rect. Backward, the inverse matrices give a
 * ray, and a depth along the camera's forward axis picks the point on it. The matrices are rebuilt
 * on each call.
 */
#include "platform/camera/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace Engine {

BOUTIQUE_COMPONENT(Camera)

Camera* Camera::main() {
    World* w = World::current();
    return w ? mainOf(*w) : nullptr;
}

Camera* Camera::mainOf(World& world) {
    auto* reg = world.service<RenderRegistry>();
    if (!reg) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : reg->cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        // Only a fallback: the search goes on because a tagged camera may come later in the list.
        if (!first) first = c;
    }
    return first;
}

void Camera::OnEnable() { RenderRegistry::Of(world()).Add(this); }
void Camera::OnDisable() { RenderRegistry::Of(world()).Remove(this); }

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // At least one pixel each way, so aspect() and ScreenToViewportPoint never divide by zero,
    // even with an empty rect.
    return {rect.x * w, rect.y * h, std::max(rect.width * w, 1.0f), std::max(rect.height * h, 1.0f)};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.width / r.height;
}

Matrix4 Camera::NonCustomProjectionMatrix() const {
    const float a = aspect(), n = nearClipPlane, f = farClipPlane;
    if (orthographic) {
        const float s = orthographicSize;
        return glm::ortho(-s * a, s * a, -s, s, n, f);
    }
    return glm::perspective(fieldOfView * Math::kDeg2Rad, a, n, f);
}

Matrix4 Camera::projectionMatrix() const { return hasCustomProjection_ ? customProjection_ : NonCustomProjectionMatrix(); }

Matrix4 Camera::worldToCameraMatrix() const {
    // Rigid inverse of the camera pose (scale ignored), then z flipped: our +z
    // forward becomes GL's -z forward.
    const Transform& t = transform();
    glm::mat3 r = glm::mat3_cast(t.rotation());
    glm::mat3 rt = glm::transpose(r);
    Vector3 p = t.position();
    Matrix4 v(rt);
    v[3] = Vector4(-(rt * p), 1);
    // Negates the third row in all four columns, translation included: a point 3 units ahead gets
    // eye z -3.
    for (int c = 0; c < 4; ++c) v[c][2] = -v[c][2];
    return v;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 eye = worldToCameraMatrix() * Vector4(world, 1);
    Vector4 clip = projectionMatrix() * eye;
    // The sign of w is kept, so a point behind a perspective camera still yields coordinates,
    // mirrored; its negative z tells it apart.
    float w = std::fabs(clip.w) > 1e-20f ? clip.w : 1e-20f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Matrix4 inv = glm::inverse(viewProjectionMatrix());
    const float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
    // The same viewport spot at GL's near and far depths, -1 and 1; v.z plays no part, and the ray
    // starts on the near plane.
    Vector4 a = inv * Vector4(nx, ny, -1, 1), b = inv * Vector4(nx, ny, 1, 1);
    Vector3 nearP = Vector3(a) / a.w, farP = Vector3(b) / b.w;
    Vector3 d = farP - nearP;
    float len = glm::length(d);
    return {nearP, len > 0 ? d / len : transform().forward()};
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    // Along the ray through the point, to the plane `v.z` in front of the camera.
    Ray ray = ViewportPointToRay(v);
    Vector3 fwd = transform().forward();
    float startDepth = glm::dot(ray.origin - transform().position(), fwd);
    float along = glm::dot(ray.direction, fwd);
    if (std::fabs(along) < 1e-9f) return ray.origin;
    // Turns depth into length along a slanted ray: v.z 10, start depth 0.3 and along 0.8 give 9.7
    // / 0.8 = 12.125.
    return ray.GetPoint((v.z - startDepth) / along);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Vector2 Camera::ScreenToCanvasPoint(const Vector2& s, const Vector2& canvasSize) {
    // Scales by the whole screen, not the camera's rect: pixel 480 of 1920 on a canvas 1000 wide
    // lands at 250.
    return {s.x / static_cast<float>(Screen::width()) * canvasSize.x, s.y / static_cast<float>(Screen::height()) * canvasSize.y};
}

Vector2 Camera::WorldToCanvasPoint(const Vector3& world, const Vector2& canvasSize) const {
    Vector3 s = WorldToScreenPoint(world);
    return ScreenToCanvasPoint({s.x, s.y}, canvasSize);
}

} // namespace Engine
