/*
 * Links an animator state to the StorageDoors on the same object. Start subscribes to the exit of
 * `state` and keeps the token, which OnDestroy uses to unsubscribe.
 */
#include "store/OnDoorShelfOpen.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "store/StorageDoors.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(OnDoorShelfOpen)

void OnDoorShelfOpen::Start() {
    auto* animator = gameObject().GetComponent<Engine::Animator>();
    if (!animator) {
        Engine::Log::warn("'{}': OnDoorShelfOpen needs an Animator on the same object", gameObject().name());
        return;
    }
    Engine::Ref<Engine::GameObject> object(&gameObject());
    // The doors are looked up when the state ends, not here, so they need not exist yet at Start.
    token_ = animator->OnStateExit(state, [object] {
        if (auto* o = object.get())
            if (auto* doors = o->GetComponent<StorageDoors>()) doors->OnAnimationEnd();
    });
}

void OnDoorShelfOpen::OnDestroy() {
    // A zero token means Start never subscribed, so there is nothing to remove.
    if (auto* animator = gameObject().GetComponent<Engine::Animator>(); animator && token_) animator->onStateExit.remove(token_);
    token_ = 0;
}

} // namespace Brindlex::Gameplay
