#pragma once
// Runs the tweens of one world, once a frame in Phase::Tweens (after LateUpdate):
// game-time tweens by the scaled frame time, SetUpdate(true) tweens by the
// unscaled one. A tween created during the tween phase first moves next frame.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace Engine {

class TweenManager {
public:
    explicit TweenManager(World& world);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The world's manager, created (and hooked into the frame) on first use.
    static TweenManager& Of(World& world);

    // Takes ownership and schedules; returns the tween for chaining.
    template <class T> T& Add(std::shared_ptr<T> tween) {
        T& ref = *tween;
        tweens_.push_back(std::move(tween));
        return ref;
    }

    // --- by identifier or target (top-level tweens; nested ones go with their sequence) ---
    int Kill(const std::string& id, bool complete = false);
    int Kill(const void* target, bool complete = false);
    // Literals are identifiers, not targets.
    int Kill(const char* id, bool complete = false) { return Kill(std::string(id), complete); }
    int Complete(const char* id) { return Complete(std::string(id)); }
    bool IsTweening(const char* id) const { return IsTweening(std::string(id)); }
    int Complete(const std::string& id);
    int Complete(const void* target);
    int KillAll(bool complete = false);
    bool IsTweening(const void* target) const;
    bool IsTweening(const std::string& id) const;
    // Running (not killed, not nested) tweens.
    size_t activeCount() const;

    // The tween phase; the hook calls it with this frame's times.
    void Update(float deltaTime, float unscaledDeltaTime);

private:
    template <class Pred> int killWhere(Pred pred, bool complete);
    World& world_;
    HookId hook_ = 0;
    std::vector<std::shared_ptr<Tween>> tweens_;
    int updating_ = 0;
};

} // namespace Engine
