#pragma once
// The HUD gold-bar counter: the player's gold bars in the money format, rolling
// to a new balance (0.5 s, linear) after the delay the wallet asks for. A new
// change takes over from the roll in progress, starting from the figure shown,
// so the counter always ends on the latest balance.
#include <cstdint>

#include "frame/Singleton.h"
#include "money/WalletUpdate.h"
#include "platform/core/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/CounterRoll.h"

namespace Brindlex::Gameplay {
class PlayerGoldbars;
}

namespace Brindlex::UI {

class GoldbarsCounter : public Brindlex::Utilities::Singleton<GoldbarsCounter> {
public:
    static constexpr float kRollTime = CounterRoll::kRollTime;

    Engine::Ref<Engine::Text> goldbarsText;             // empty: the Text on this object or below
    Engine::Ref<Engine::RectTransform> goldbarsTarget;  // where flying gold bars land
    bool InstantGoldbarsUpdate = false;                 // the next update shows at once (acts once)
    int64_t previousValue = 0;                       // the value shown

    Engine::RectTransform* GoldbarsTarget() const { return goldbarsTarget.get(); }
    // Rolls from the shown value to `goldbars`, starting after `delay` game seconds.
    void UpdateGoldbarsText(int64_t goldbars, float delay);
    int64_t shownValue() const { return shown_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<GoldbarsCounter>& f) {
        Singleton::Fields(f);
        f("goldbarsText", &GoldbarsCounter::goldbarsText)("goldbarsTarget", &GoldbarsCounter::goldbarsTarget);
    }

private:
    bool Attach();
    void Show(int64_t value);

    Engine::Ref<Gameplay::PlayerGoldbars> wallet_;
    Engine::EventToken token_ = 0;
    CounterRoll roll_;
    int64_t shown_ = 0;
    bool heard_ = false;  // the wallet has reported a change since we attached
};

} // namespace Brindlex::UI
