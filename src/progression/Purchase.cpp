/*
 * Carries a purchase from its quote to its outcome, while subclasses decide what it costs and
 * changes. Execute asks Query once, then refuses, grants at once, or hands a callback to the video
 * service. Both granting paths meet in Grant, which spends, applies and reports in that order.
 * After a video a clone does the granting, so the caller's own object may be gone by then.
 */
#include "progression/Purchase.h"

#include "money/PlayerGoldbars.h"
#include "money/PlayerMoney.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"

namespace Brindlex::System::Progression {

using Gameplay::CURRENCY_TYPE;

const char* PurchaseOutcomeName(PurchaseOutcome outcome) {
    switch (outcome) {
    case PurchaseOutcome::Done: return "Done";
    case PurchaseOutcome::Maxed: return "Maxed";
    case PurchaseOutcome::Unaffordable: return "Unaffordable";
    case PurchaseOutcome::WaitingForVideo: return "WaitingForVideo";
    case PurchaseOutcome::VideoNotWatched: return "VideoNotWatched";
    }
    return "?";
}

Purchase::Purchase(Engine::World& world) : services_(PurchaseServices::SharedOf(world)) {
    // The player character's wallets; a world without the hub (tests, tools) uses the ones it has.
    auto* pc = Gameplay::PlayerCharacter::Instance();
    // Each wallet falls back on its own, so a character with only one of them still gets the other
    // from the world.
    auto* money = pc ? pc->Money() : nullptr;
    auto* goldbars = pc ? pc->Goldbars() : nullptr;
    if (!money) money = world.FindObjectOfType<Gameplay::PlayerMoney>(true);
    if (!goldbars) goldbars = world.FindObjectOfType<Gameplay::PlayerGoldbars>(true);
    money_.reset(money);
    goldbars_.reset(goldbars);
}

int64_t Purchase::Balance(CURRENCY_TYPE currency) const {
    if (currency == CURRENCY_TYPE::HARD_CURRENCY) {
        auto* g = goldbars_.get();
        return g ? g->Goldbars() : 0;
    }
    auto* m = money_.get();
    return m ? m->Money() : 0;
}

PurchaseOutcome Purchase::Execute(Done onDone) {
    const PurchaseQuote quote = Query();
    auto finish = [&onDone](PurchaseOutcome o) {
        if (onDone) onDone(o);
        return o;
    };
    if (quote.maxed) return finish(PurchaseOutcome::Maxed);
    if (!quote.affordable) return finish(PurchaseOutcome::Unaffordable);
    if (!quote.needsVideo) return finish(Grant(quote));

    auto show = services_->showRewardedVideo;
    if (!show) return finish(PurchaseOutcome::VideoNotWatched);
    std::shared_ptr<Purchase> pending(Clone());
    // A video that cannot show answers before show() returns; that answer is the result.
    struct Call {
        bool returned = false;
        PurchaseOutcome early = PurchaseOutcome::WaitingForVideo;
    };
    // Shared because the callback can run after Execute has returned and its locals are gone.
    auto call = std::make_shared<Call>();
    show(
        [pending, onDone, call, offered = quote](bool watched) {
            PurchaseOutcome o = PurchaseOutcome::VideoNotWatched;
            if (watched) {
                // The store may have moved on while the video played: the grade and price
                // are asked again, but a video offer stays the deal the player watched for.
                PurchaseQuote now = pending->Query();
                // The fresh quote may no longer offer a video, for instance once the wallet covers
                // the price, so its affordable flag is not used here. An offer that charged
                // nothing stays free; one that charges is checked against the balance at the new
                // price.
                now.needsVideo = true;
                now.paysPrice = offered.paysPrice;
                if (now.maxed) o = PurchaseOutcome::Maxed;
                else if (now.paysPrice && pending->Balance(now.currency) < now.price) o = PurchaseOutcome::Unaffordable;
                else o = pending->Grant(now);
            }
            // Once Execute has returned nobody reads early, and onDone alone carries the result.
            if (!call->returned) call->early = o;
            if (onDone) onDone(o);
        },
        VideoPlacement());
    call->returned = true;
    return call->early;
}

// Relies on the caller's checks and does not compare the balance again. Spending precedes Apply so
// that a save made there includes the reduced balance.
PurchaseOutcome Purchase::Grant(const PurchaseQuote& quote) {
    Prepare(quote);
    // A free video offer still carries its price, say 300; paysPrice keeps it from being charged.
    if (quote.paysPrice && quote.price > 0) {
        if (quote.currency == CURRENCY_TYPE::HARD_CURRENCY) {
            if (auto* g = goldbars_.get()) g->SpendGoldbars(quote.price);
        } else if (auto* m = money_.get()) {
            m->SpendMoney(quote.price);
        }
    }
    Apply(quote);
    Report(quote);
    return PurchaseOutcome::Done;
}

} // namespace Brindlex::System::Progression
