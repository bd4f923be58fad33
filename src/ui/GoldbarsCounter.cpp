#include "ui/GoldbarsCounter.h"

#include <algorithm>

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
        rolling_ = false;
        previousValue = goldbars;
        Show(goldbars);
        return;
    }
    // A new roll starts from what the player sees now, so an interrupted roll never jumps back.
    from_ = rolling_ ? shown_ : previousValue;
    to_ = goldbars;
    previousValue = goldbars;
    wait_ = std::max(0.0f, delay);
    t_ = 0;
    rolling_ = true;
}

void GoldbarsCounter::Update() {
    if (!Attach()) return;
    if (!rolling_) {
        // Until the wallet reports a change, follow its loaded balance (it may start after us).
        if (!heard_ && wallet_->Goldbars() != shown_) {
            previousValue = wallet_->Goldbars();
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

BOUTIQUE_COMPONENT(Brindlex::UI::GoldbarsCounter)
