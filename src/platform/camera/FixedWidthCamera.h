#pragma once
// Keeps the horizontal extent of the view fixed on screens of any shape: the
// camera's field of view acts as the horizontal one, and its orthographic size as
// the half-width. Rebuilds the projection when aspect, field of view, projection
// kind or orthographic size change; gives the camera its usual projection back
// when disabled.
#include "platform/camera/Camera.h"

namespace Engine {

class FixedWidthCamera : public Component {
public:
    Ref<Camera> mainCamera;
    float aspectRatio = 0;
    float fieldOfView = 0;
    bool isOrthographic = false;
    float orthographicSize = 0;

    static void Fields(FieldList<FixedWidthCamera>& f) { f("mainCamera", &FixedWidthCamera::mainCamera); }

    static Matrix4 PerspectiveMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4 OrthographicMatrix(float orthographicSize, float aspect, float nearPlane, float farPlane);

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void refresh(bool force);
};

} // namespace Engine
