#pragma once
// Sits on the real camera and drives it from the live VirtualCamera, after every
// late update and tween of the frame. A change of live shot cuts or blends over
// `defaultBlend`; game code may change the blend at any time (a hard cut for one
// frame, then back).
#include "platform/camera/VirtualCamera.h"
#include "platform/core/World.h"

namespace Engine {

enum class CameraBlendStyle { Cut, EaseInOut, Linear, EaseIn, EaseOut };

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::CameraBlendStyle, {{"Cut", Engine::CameraBlendStyle::Cut}, {"EaseInOut", Engine::CameraBlendStyle::EaseInOut}, {"Linear", Engine::CameraBlendStyle::Linear}, {"EaseIn", Engine::CameraBlendStyle::EaseIn}, {"EaseOut", Engine::CameraBlendStyle::EaseOut}})

namespace Engine {

struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 1;  // seconds
    static void Fields(FieldList<CameraBlendDefinition>& f) { f("style", &CameraBlendDefinition::style)("time", &CameraBlendDefinition::time); }
    float Evaluate(float t01) const;  // eased 0..1
};

class CameraBrain : public Component {
public:
    CameraBlendDefinition defaultBlend;
    bool ignoreTimeScale = false;  // blends and damping on unscaled time (run during ads)

    static void Fields(FieldList<CameraBrain>& f) { f("defaultBlend", &CameraBrain::defaultBlend)("ignoreTimeScale", &CameraBrain::ignoreTimeScale); }

    VirtualCamera* ActiveVirtualCamera() const { return live_.get(); }
    bool IsBlending() const { return blending_; }
    float blendProgress() const;  // 0..1 of the current blend; 1 when none
    // The live shot: highest priority, the latest enabled on a tie.
    static VirtualCamera* FindLive(World& world);

    // Runs the brain for one frame (the world's LateSystems hook does this).
    void ManualUpdate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    void apply(const CameraPose& pose);
    Ref<VirtualCamera> live_;
    CameraPose from_;
    bool blending_ = false;
    float blendTime_ = 0, blendDuration_ = 0;
    CameraBlendDefinition blend_;
    HookId hook_ = 0;
    bool hooked_ = false;
};

} // namespace Engine
