#include "ui/MoneyCounter.h"

#include <algorithm>

#include "money/MoneyFormat.h"
#include "money/PlayerMoney.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace Brindlex::UI {

void MoneyCounter::Awake() {
    if (!RegisterInstance()) return;
    if (!moneyText) moneyText.reset(gameObject().GetComponentInChildren<Engine::Text>(true));
}

void MoneyCounter::Start() {
    Attach();
    Show(wallet_ ? wallet_->Money() : 0);
}

bool MoneyCounter::Attach() {
    if (wallet_) return true;
    auto* money = world().FindObjectOfType<Gameplay::PlayerMoney>();
    if (!money) return false;
    wallet_.reset(money);
    Engine::Ref<MoneyCounter> self(this);
    token_ = money->onBalanceChanged.add([self](const Gameplay::WalletUpdate& u) {
        if (!self) return;
        if (u.instant) self->InstantMoneyUpdate = true;
        self->UpdateMoneyText(u.balance, u.delay);
    });
    heard_ = false;
    return true;
}

void MoneyCounter::OnDestroy() {
    if (auto* money = wallet_.get(); money && token_) money->onBalanceChanged.remove(token_);
    token_ = 0;
}

void MoneyCounter::Show(int64_t value) {
    shown_ = value;
    if (auto* text = moneyText.get()) text->SetText(Utilites::MoneyFormat::GetMoneyString(value));
}

void MoneyCounter::UpdateMoneyText(int64_t money, float delay) {
    heard_ = true;
    if (InstantMoneyUpdate) {
        InstantMoneyUpdate = false;
        rolling_ = false;
        previousValue = money;
        Show(money);
        return;
    }
    // A new roll starts from what the player sees now, so an interrupted roll never jumps back.
    from_ = rolling_ ? shown_ : previousValue;
    to_ = money;
    previousValue = money;
    wait_ = std::max(0.0f, delay);
    t_ = 0;
    rolling_ = true;
}

void MoneyCounter::Update() {
    if (!Attach()) return;
    if (!rolling_) {
        // Until the wallet reports a change, follow its loaded balance (it may start after us).
        if (!heard_ && wallet_->Money() != shown_) {
            previousValue = wallet_->Money();
            Show(previousValue);
        }
        return;
    }
    float step = Engine::Time::deltaTime();
    if (wait_ > 0) {
        wait_ -= step;
        if (wait_ > 0) return;
        step = -wait_;  // what is left of this frame after the delay ran out
        wait_ = 0;
    }
    t_ += step;
    const float k = std::min(1.0f, t_ / kRollTime);
    Show(from_ + static_cast<int64_t>(static_cast<double>(to_ - from_) * k));
    if (k >= 1.0f) {
        rolling_ = false;
        Show(to_);
    }
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::MoneyCounter)
