/*
 * Keeps one list per kind of animated component and steps them from a world hook. Components add
 * themselves or are added through Add, and Of creates the system on first use. Entries are weak in
 * effect: a destroyed one is skipped and then dropped.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/anim/BlendShapes.h"
#include "platform/anim/FaceRig.h"
#include "platform/anim/ProceduralCharacterRig.h"

namespace Engine {

AnimationSystem::AnimationSystem(World& world) : world_(world) {
    // The hook captures this system, so the destructor has to remove it.
    hook_ = world.AddHook(Phase::AfterUpdate, [this] { Update(world_.time().deltaTime); });
}

AnimationSystem::~AnimationSystem() { world_.RemoveHook(hook_); }

AnimationSystem& AnimationSystem::Of(World& world) {
    if (auto* s = world.service<AnimationSystem>()) return *s;
    return world.setService(std::make_shared<AnimationSystem>(world));
}

// Duplicates aren't checked: a component added twice is stepped twice a frame.
void AnimationSystem::Add(Animator& a) { animators_.emplace_back(&a); }
void AnimationSystem::Add(BlendShapes& b) { shapes_.emplace_back(&b); }
void AnimationSystem::Add(FaceRig& f) { faces_.emplace_back(&f); }
void AnimationSystem::Add(ProceduralCharacterRig& r) { rigs_.emplace_back(&r); }

namespace {
// Steps the live, enabled entries; drops the destroyed ones. Entries added while
// stepping wait for the next frame.
template <class T, class F> void stepAll(std::vector<Ref<T>>& list, F fn) {
    // Goes by index up to the starting size, since a step that adds an entry may reallocate the
    // vector and break iterators.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        T* c = list[i].get();
        if (c && c->isActiveAndEnabled() && !c->isBeingDestroyed()) fn(*c);
    }
    // Dropped only after the loop, so indexes hold while stepping; disabled entries stay listed.
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
}
} // namespace

void AnimationSystem::Update(float dt) {
    stepAll(animators_, [dt](Animator& a) { a.Step(dt); });
    stepAll(shapes_, [dt](BlendShapes& b) { b.Step(dt); });
    stepAll(faces_, [](FaceRig& f) { f.Pose(); });
    stepAll(rigs_, [dt](ProceduralCharacterRig& r) { r.Step(dt); });
}

} // namespace Engine
