/*
 * Replaces a camera's projection with one whose horizontal scale ignores the aspect, which scales
 * only the vertical. Enabling rebuilds the matrix, a late update rebuilds it when a watched input
 * has changed, and disabling hands the projection back.
 */
#include "platform/camera/FixedWidthCamera.h"

#include <cmath>

namespace Engine {

BOUTIQUE_COMPONENT(FixedWidthCamera)

Matrix4 FixedWidthCamera::PerspectiveMatrix(float fov, float a, float n, float f) {
    const float t = std::tan(fov * 0.017453292f / 2);
    Matrix4 m(0.0f);
    m[0] = Vector4(1 / t, 0, 0, 0);
    // At 90 degrees t is 1, so aspect 0.5 gives a scale of 0.5: twice the height of a square
    // window, at the same width.
    m[1] = Vector4(0, a / t, 0, 0);
    m[2] = Vector4(0, 0, -(f + n) / (f - n), -1);
    m[3] = Vector4(0, 0, -2 * n * f / (f - n), 0);
    return m;
}

Matrix4 FixedWidthCamera::OrthographicMatrix(float s, float a, float n, float f) {
    Matrix4 m(0.0f);
    m[0] = Vector4(1 / s, 0, 0, 0);
    m[1] = Vector4(0, a / s, 0, 0);
    m[2] = Vector4(0, 0, -2 / (f - n), 0);
    m[3] = Vector4(0, 0, -(f + n) / (f - n), 1);
    return m;
}

void FixedWidthCamera::Awake() {
    if (!mainCamera) mainCamera.reset(GetComponent<Camera>());
}

// Forced, because OnDisable dropped the matrix while the remembered inputs may still match; an
// unforced refresh would then skip the rebuild.
void FixedWidthCamera::OnEnable() { refresh(true); }
void FixedWidthCamera::LateUpdate() { refresh(false); }

void FixedWidthCamera::OnDisable() {
    if (Camera* c = mainCamera.get()) c->ResetProjectionMatrix();
}

void FixedWidthCamera::refresh(bool force) {
    Camera* c = mainCamera.get();
    if (!c) return;
    const float a = c->aspect();
    if (!force && a == aspectRatio && c->fieldOfView == fieldOfView && c->orthographic == isOrthographic && c->orthographicSize == orthographicSize)
        return;
    aspectRatio = a;
    fieldOfView = c->fieldOfView;
    isOrthographic = c->orthographic;
    orthographicSize = c->orthographicSize;
    c->SetProjectionMatrix(isOrthographic ? OrthographicMatrix(orthographicSize, a, c->nearClipPlane, c->farClipPlane)
                                          : PerspectiveMatrix(fieldOfView, a, c->nearClipPlane, c->farClipPlane));
}

} // namespace Engine
