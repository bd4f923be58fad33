/*
 * Swings a pair of door leaves open when the build in front of them completes, then removes the
 * doors. Awake makes sure the animator has an opening state, Start parks the animator and poses
 * the leaves closed, and OnBuildDisable either starts the animator or goes straight to the end.
 * The animator only supplies the time: Update reads it and turns the leaves by code. ended_ makes
 * the ending happen at most once.
 */
#include "store/StorageDoors.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(StorageDoors)

void StorageDoors::Awake() {
    m_Animator.reset(gameObject().GetComponent<Engine::Animator>());
    auto* animator = m_Animator.get();
    if (!animator) {
        Engine::Log::warn("Storage doors '{}': no Animator on the object; they open at once", gameObject().name());
        return;
    }
    // An animator that already has the opening state keeps its own setup; openTime is not applied
    // to it.
    if (animator->HasState(kOpenState)) return;
    // The doors' own little controller: the opening plays once, then they stand open.
    if (!(openTime > 0)) {
        Engine::Log::warn("Storage doors '{}': openTime {} is no length; 0.8 s used", gameObject().name(), openTime);
        openTime = 0.8f;
    }
    animator->AddState(kOpenState, openTime, false);
    animator->AddState(kOpenedState, 1, true);
    auto& t = animator->AddTransition(kOpenState, kOpenedState);
    t.hasExitTime = true;
    t.exitTime = 1;
    animator->SetDefaultState(kOpenState);
}

void StorageDoors::Start() {
    // Closed until the storage is built.
    if (auto* animator = m_Animator.get(); animator && !ended_) animator->setEnabled(false);
    PoseLeaves(0);
}

void StorageDoors::OnBuildDisable(bool instant) {
    auto* animator = m_Animator.get();
    // With no animator there is no time to follow, so the doors end as in an instant build.
    if (instant || !animator) {
        OnAnimationEnd();
        return;
    }
    animator->setEnabled(true);
}

bool StorageDoors::Opening() const {
    auto* animator = m_Animator.get();
    return animator && animator->enabled() && !ended_ && animator->IsInState(kOpenState);
}

void StorageDoors::Update() {
    if (!Opening()) return;
    // Opening() has already checked the animator, so it can be used here directly. The clamp keeps
    // a time past the end from turning the leaves too far.
    PoseLeaves(std::clamp(m_Animator->normalizedTime(), 0.0f, 1.0f));
}

void StorageDoors::PoseLeaves(float opened) {
    // Ease out: the leaves fling open and slow as they reach the wall.
    const float k = 1.0f - (1.0f - opened) * (1.0f - opened);
    // Halfway through, k is 1 - 0.5 * 0.5 = 0.75, so at 100 degrees each leaf already stands at
    // 75. The rotation is set outright, replacing the one the leaf had in the scene.
    if (auto* l = leftLeaf.get()) l->transform().setLocalRotation(Engine::Math::euler({0, -openAngle * k, 0}));
    if (auto* r = rightLeaf.get()) r->transform().setLocalRotation(Engine::Math::euler({0, openAngle * k, 0}));
}

void StorageDoors::OnAnimationEnd() {
    if (ended_) return;
    ended_ = true;
    if (auto* ps = m_OpenParticles.get()) ps->Play();
    if (auto* animator = m_Animator.get()) animator->setEnabled(false);
    gameObject().SetActive(false);
}

} // namespace Brindlex::Gameplay
