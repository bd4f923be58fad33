#pragma once
// A coin icon on the HUD that flies from where money was picked up in the store
// to the money counter. The icon that carries an amount credits it on arrival, so
// the counter rolls up exactly when the coin lands.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/tween/Ease.h"

namespace Engine {
class RectTransform;
class World;
}

namespace Brindlex::UI {

class FlyingMoney : public Engine::Component {
public:
    std::string flyEase = "InCubic";  // the flight's ease by name ("OutQuad", "InBack", ...)

    // Starts at the screen point of `worldSpawnPosition` and flies to the counter in
    // `moneyFlyDuration`; `money` > 0 is added to the wallet on arrival.
    void Initialize(Engine::Vector3 worldSpawnPosition, int64_t money);

    // One icon from the fly-money template on the counter's canvas, already started;
    // nullptr when the HUD has no counter or the template is missing (the caller then
    // credits the amount itself, so no money is lost).
    static FlyingMoney* Spawn(Engine::World& world, Engine::Vector3 worldSpawnPosition, int64_t money);

    int64_t Money() const { return money_; }
    bool Arrived() const { return arrived_; }

    void Awake() override;
    void Update() override;

    static void Fields(Engine::FieldList<FlyingMoney>& f) { f("flyEase", &FlyingMoney::flyEase); }

private:
    void Arrive();
    Engine::RectTransform* self();
    Engine::Vector2 targetScreen() const;

    Engine::Ease ease_ = Engine::Ease::InCubic;
    Engine::Vector2 start_{0, 0};
    int64_t money_ = 0;
    float duration_ = 0, elapsed_ = 0;
    bool flying_ = false, arrived_ = false;
};

} // namespace Brindlex::UI
