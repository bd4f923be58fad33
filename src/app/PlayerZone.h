#pragma once
// A trigger volume that notices the player character: the storage zone and the
// desk's bill pile hand out and collect through one of these.
#include <functional>

#include "platform/core/Component.h"

namespace App {

class PlayerZone : public Engine::Component {
public:
    std::function<void()> onEnter;
    std::function<void()> onExit;
    std::function<void()> whileInside;  // every frame the player stands inside

    bool playerInside() const { return inside_ > 0; }

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void Update() override;

private:
    static bool IsPlayer(Engine::Collider& other);
    int inside_ = 0;
};

} // namespace App
