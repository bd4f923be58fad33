#pragma once
// The HUD money counter: shows the player's wallet in the money format and rolls
// up to a new balance (0.5 s, linear) after the delay the wallet asks for, so the
// number lands together with the bills flying in.
#include <cstdint>

#include "frame/Singleton.h"
#include "money/WalletUpdate.h"
#include "platform/core/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/CounterRoll.h"

namespace Brindlex::Gameplay {
class PlayerMoney;
}

namespace Brindlex::UI {

class MoneyCounter : public Brindlex::Utilities::Singleton<MoneyCounter> {
public:
    static constexpr float kRollTime = CounterRoll::kRollTime;

    Engine::Ref<Engine::Text> moneyText;             // empty: the Text on this object or below
    Engine::Ref<Engine::RectTransform> moneyTarget;  // where flying money lands
    bool InstantMoneyUpdate = false;                 // the next update shows at once (acts once)
    int64_t previousValue = 0;                       // the value shown

    Engine::RectTransform* MoneyTarget() const { return moneyTarget.get(); }
    // Rolls from the shown value to `money`, starting after `delay` game seconds.
    void UpdateMoneyText(int64_t money, float delay);
    int64_t shownValue() const { return shown_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<MoneyCounter>& f) {
        Singleton::Fields(f);
        f("moneyText", &MoneyCounter::moneyText)("moneyTarget", &MoneyCounter::moneyTarget);
    }

private:
    bool Attach();
    void Show(int64_t value);

    Engine::Ref<Gameplay::PlayerMoney> wallet_;
    Engine::EventToken token_ = 0;
    CounterRoll roll_;
    int64_t shown_ = 0;
    bool heard_ = false;  // the wallet has reported a change since we attached
};

} // namespace Brindlex::UI
