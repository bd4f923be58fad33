/*
 * Runs a box's two phases: a short slide to its place, then a delayed vanishing that ends with the
 * box destroying itself.
 */
#include "store/Cardbox.h"

#include "platform/core/World.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(Cardbox)

void Cardbox::Awake() {
    if (!collider) collider = gameObject().GetComponentInChildren<Engine::Collider>(true);
}

void Cardbox::OnAreaBuild(Engine::Vector3 finalPos) {
    // A slide still running would pull the box toward its old target against the new one.
    Engine::Tweens::Kill(transform());
    Engine::Tweens::Move(transform(), finalPos, 0.3f).SetEase(Engine::Ease::OutQuad);
}

void Cardbox::OnAreaBuildComplete(float delay) {
    // A repeated call would start a second Vanish on the same box.
    if (vanishing_) return;
    vanishing_ = true;
    StartSequence(Vanish(delay));
}

Engine::Sequence Cardbox::Vanish(float delay) {
    // Real time: the boxes go on clearing while an advert holds game time still.
    if (delay > 0) co_await Engine::WaitForSecondsRealtime{delay};
    if (visual) visual->SetActive(false);
    // Keeps the hidden box alive until its puff has played out.
    float linger = 0;
    if (auto* puff = completeBuildParticles.get()) {
        puff->Play();
        linger = puff->duration;
    }
    if (auto* c = collider.get()) c->setEnabled(false);
    if (linger > 0) co_await Engine::WaitForSecondsRealtime{linger};
    world().Destroy(&gameObject());
}

} // namespace Brindlex::Gameplay
