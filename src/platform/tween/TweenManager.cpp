/*
 * Keeps a world's tweens in one list and advances them from a frame hook. Killing a tween just
 * marks it; Update() drops marked entries when its pass is over, so callbacks can kill or add
 * tweens during the loop. Tweens adopted by a sequence are skipped and then dropped too, as the
 * sequence holds its own reference and drives them. The kill and complete calls walk a copy of the
 * list for the same reason.
 */
#include "platform/tween/TweenManager.h"

namespace Engine {

TweenManager::TweenManager(World& world) : world_(world) {
    // The hook captures this, so it has to be removed before the manager is gone.
    hook_ = world.AddHook(Phase::Tweens, [this] {
        const auto& t = world_.time();
        Update(t.deltaTime, t.unscaledDeltaTime);
    });
}

TweenManager::~TweenManager() {
    // The world may already be tearing down its hooks; removing twice is harmless.
    world_.RemoveHook(hook_);
}

TweenManager& TweenManager::Of(World& world) {
    if (auto* m = world.service<TweenManager>()) return *m;
    return world.setService(std::make_shared<TweenManager>(world));
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    ++updating_;
    // Tweens added by callbacks land beyond n and wait for the next frame.
    const size_t n = tweens_.size();
    // Indexing stays valid when a callback's Add() reallocates the vector, and the copied pointer
    // keeps the tween alive while it runs.
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Tween> t = tweens_[i];
        if (!t || !t->active() || t->isInSequence()) continue;
        // Tested before the pause check; otherwise a paused tween whose target died would stay in
        // the list.
        if (t->targetDead()) { t->Kill(); continue; }
        if (!t->playing_) continue;
        t->advance(t->ignoresTimeScale() ? unscaledDeltaTime : deltaTime);
    }
    // Only the outermost pass erases. A callback that calls Update() again would otherwise shift
    // the entries under the outer loop's index.
    if (--updating_ == 0)
        std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t || !t->active() || t->isInSequence(); });
}

template <class Pred> int TweenManager::killWhere(Pred pred, bool complete) {
    int count = 0;
    // Copy: OnKill/OnComplete may start or kill other tweens.
    auto list = tweens_;
    for (auto& t : list) {
        // The active() test skips tweens that a callback of an earlier one has already killed.
        if (!t->active() || t->isInSequence() || !pred(*t)) continue;
        t->Kill(complete);
        ++count;
    }
    return count;
}

int TweenManager::Kill(const std::string& id, bool complete) {
    // Tweens have an empty id by default, so an empty id would match all the unnamed ones.
    if (id.empty()) return 0;
    return killWhere([&](const Tween& t) { return t.id() == id; }, complete);
}

int TweenManager::Kill(const void* target, bool complete) {
    // Null is the key of tweens without a target, and must not select them.
    if (!target) return 0;
    return killWhere([&](const Tween& t) { return t.targetKey() == target; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return killWhere([](const Tween&) { return true; }, complete);
}

// Endless tweens are left out of the count because Complete() has no effect on them.
int TweenManager::Complete(const std::string& id) {
    int count = 0;
    auto list = tweens_;
    for (auto& t : list)
        if (t->active() && !t->isInSequence() && !id.empty() && t->id() == id && t->loops() >= 0) { t->Complete(); ++count; }
    return count;
}

int TweenManager::Complete(const void* target) {
    int count = 0;
    auto list = tweens_;
    for (auto& t : list)
        if (t->active() && !t->isInSequence() && target && t->targetKey() == target && t->loops() >= 0) { t->Complete(); ++count; }
    return count;
}

// Paused tweens count, and so do finished ones kept alive by SetAutoKill(false).
bool TweenManager::IsTweening(const void* target) const {
    for (auto& t : tweens_)
        if (t->active() && !t->isInSequence() && t->targetKey() == target && !t->targetDead()) return true;
    return false;
}

bool TweenManager::IsTweening(const std::string& id) const {
    for (auto& t : tweens_)
        if (t->active() && !t->isInSequence() && t->id() == id && !t->targetDead()) return true;
    return false;
}

// A sequence counts as one, however many tweens it holds.
size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (auto& t : tweens_) n += t->active() && !t->isInSequence() && !t->targetDead();
    return n;
}

} // namespace Engine
