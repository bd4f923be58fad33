/*
 * Shows the PlayerMoney balance on the HUD, from two sources. Until the wallet first reports a
 * change, Update polls it and copies its balance straight to the text; after that the figure
 * follows onBalanceChanged, through UpdateMoneyText and roll_. Attach links the counter to the
 * wallet and is retried every frame until it succeeds, and OnDestroy cuts the link.
 */
#include "ui/MoneyCounter.h"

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
    // The token is handed back only while the wallet still exists; a wallet destroyed first leaves
    // nothing to unsubscribe from.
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
        // The flag is used up here, so the next report rolls again unless it is instant too.
        // Stopping the roll keeps an older one from overwriting this figure in a later Update.
        InstantMoneyUpdate = false;
        roll_.Stop();
        previousValue = money;
        Show(money);
        return;
    }
    roll_.Start(shown_, previousValue, money, delay);
    previousValue = money;
}

void MoneyCounter::Update() {
    if (!Attach()) return;
    if (!roll_.rolling()) {
        // Until the wallet reports a change, follow its loaded balance (it may start after us).
        if (!heard_ && wallet_->Money() != shown_) {
            previousValue = wallet_->Money();
            Show(previousValue);
        }
        return;
    }
    int64_t value = 0;
    if (roll_.Advance(Engine::Time::deltaTime(), value)) Show(value);
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::MoneyCounter)
