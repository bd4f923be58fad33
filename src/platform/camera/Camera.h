#pragma once
// A real camera: what the renderer draws the world through. Looks along its
// transform's +z. Screen points are pixels from the bottom-left corner; viewport
// points are 0..1 across the camera's rect; a point's z is its distance in front
// of the camera along its forward axis.
#include <cstdint>

#include "platform/camera/Ray.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Screen.h"

namespace Engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::CameraClearFlags, {{"SolidColor", Engine::CameraClearFlags::SolidColor}, {"Depth", Engine::CameraClearFlags::Depth}, {"Nothing", Engine::CameraClearFlags::Nothing}})

namespace Engine {

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;        // vertical, degrees (FixedWidthCamera makes it horizontal)
    float orthographicSize = 5;    // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor = Color::fromHex(0xbfe3f2);
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    int32_t cullingMask = -1;      // bit n set = layer n is drawn
    float depth = 0;               // cameras draw in increasing depth
    Rect rect{0, 0, 1, 1};         // normalized viewport rect on the screen

    static void Fields(FieldList<Camera>& f) {
        f("orthographic", &Camera::orthographic)("fieldOfView", &Camera::fieldOfView)("orthographicSize", &Camera::orthographicSize)
         ("nearClipPlane", &Camera::nearClipPlane)("farClipPlane", &Camera::farClipPlane)("backgroundColor", &Camera::backgroundColor)
         ("clearFlags", &Camera::clearFlags)("cullingMask", &Camera::cullingMask)("depth", &Camera::depth);
    }

    // The enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
    static Camera* main();
    static Camera* mainOf(World& world);

    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(cullingMask) >> layer) & 1u); }

    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;

    // The projection in use: the custom one when set, else built from the fields.
    Matrix4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4& m) { customProjection_ = m; hasCustomProjection_ = true; }
    void ResetProjectionMatrix() { hasCustomProjection_ = false; }
    bool hasCustomProjection() const { return hasCustomProjection_; }
    Matrix4 NonCustomProjectionMatrix() const;
    // World to eye space (OpenGL style: the camera looks down -z there).
    Matrix4 worldToCameraMatrix() const;
    Matrix4 cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }
    // A screen point as a position on a canvas of `canvasSize` stretched over the
    // screen (origin bottom-left), and the world point as seen on that canvas.
    static Vector2 ScreenToCanvasPoint(const Vector2& screen, const Vector2& canvasSize);
    Vector2 WorldToCanvasPoint(const Vector3& world, const Vector2& canvasSize) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Matrix4 customProjection_{1};
    bool hasCustomProjection_ = false;
};

} // namespace Engine
