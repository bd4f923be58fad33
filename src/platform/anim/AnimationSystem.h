#pragma once
// Steps the world's animators, blend shapes, faces and procedural rigs once a
// frame after Update (Phase::AfterUpdate), on game time, in that order, so a
// parameter set in Update shows in the same frame's pose.
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace Engine {

class Animator;
class BlendShapes;
class FaceRig;
class ProceduralCharacterRig;

class AnimationSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static AnimationSystem& Of(World& world);

    void Add(Animator& a);
    void Add(BlendShapes& b);
    void Add(FaceRig& f);
    void Add(ProceduralCharacterRig& r);

    void Update(float deltaTime);

private:
    World& world_;
    HookId hook_ = 0;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<BlendShapes>> shapes_;
    std::vector<Ref<FaceRig>> faces_;
    std::vector<Ref<ProceduralCharacterRig>> rigs_;
};

} // namespace Engine
