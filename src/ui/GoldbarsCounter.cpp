/*
 * Keeps the HUD gold-bar figure in step with the PlayerGoldbars wallet. Attach finds the wallet
 * and subscribes to its balance changes; Start tries it first and Update repeats it until a wallet
 * exists. A report goes through UpdateGoldbarsText, which either shows the balance at once or
 * starts roll_, and Update then advances the roll and passes the figures it yields to Show.
 */
#include "ui/GoldbarsCounter.h"

#include "money/MoneyFormat.h"
#include "money/PlayerGoldbars.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace Brindlex::UI {

void GoldbarsCounter::Awake() {
    if (!RegisterInstance()) return;
    if (!goldbarsText) goldbarsText.reset(gameObject().GetComponentInChildren<Engine::Text>(true));
}

void GoldbarsCounter::Start() {
    Attach();
    Show(wallet_ ? wallet_->Goldbars() : 0);
}

bool GoldbarsCounter::Attach() {
    // This early return lets Update call Attach every frame without adding a second listener.
    if (wallet_) return true;
    auto* goldbars = world().FindObjectOfType<Gameplay::PlayerGoldbars>();
    if (!goldbars) return false;
    wallet_.reset(goldbars);
    Engine::Ref<GoldbarsCounter> self(this);
    token_ = goldbars->onBalanceChanged.add([self](const Gameplay::WalletUpdate& u) {
        if (!self) return;
        if (u.instant) self->InstantGoldbarsUpdate = true;
        self->UpdateGoldbarsText(u.balance, u.delay);
    });
    heard_ = false;
    return true;
}

void GoldbarsCounter::OnDestroy() {
    if (auto* goldbars = wallet_.get(); goldbars && token_) goldbars->onBalanceChanged.remove(token_);
    token_ = 0;
}

void GoldbarsCounter::Show(int64_t value) {
    shown_ = value;
    if (auto* text = goldbarsText.get()) text->SetText(Utilites::MoneyFormat::GetMoneyString(value));
}

void GoldbarsCounter::UpdateGoldbarsText(int64_t goldbars, float delay) {
    heard_ = true;
    if (InstantGoldbarsUpdate) {
        InstantGoldbarsUpdate = false;
        roll_.Stop();
        previousValue = goldbars;
        Show(goldbars);
        return;
    }
    // shown_ may still be mid-roll while previousValue is the last balance reported: at 40 on the
    // way to 100, a report of 150 calls Start(40, 100, 150). previousValue changes only
    // afterwards, as Start is given the old one.
    roll_.Start(shown_, previousValue, goldbars, delay);
    previousValue = goldbars;
}

void GoldbarsCounter::Update() {
    if (!Attach()) return;
    if (!roll_.rolling()) {
        // Until the wallet reports a change, follow its loaded balance (it may start after us).
        if (!heard_ && wallet_->Goldbars() != shown_) {
            previousValue = wallet_->Goldbars();
            Show(previousValue);
        }
        return;
    }
    int64_t value = 0;
    if (roll_.Advance(Engine::Time::deltaTime(), value)) Show(value);
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::GoldbarsCounter)
