/*
 * Runs the publisher in memory on a clock that only Update advances. That clock finishes
 * initialisation, drives the open ad and spaces the interstitials. At most one ad overlay and one
 * popup exist at a time; an ad request that cannot be met calls back immediately, while an
 * accepted one calls back through its overlay. Changes to premium, game count, rater flag or
 * purchases end in Save, which a derived backend overrides to persist them.
 */
#include "platform/sdk/PelmoraBackend.h"

#include <algorithm>

namespace Engine {

const char* analyticsProviderName(AnalyticsProvider p) {
    switch (p) {
        case AnalyticsProvider::QuilloAnalytics: return "QuilloAnalytics";
        case AnalyticsProvider::GameAnalytics: return "GameAnalytics";
        case AnalyticsProvider::Mixpanel: return "Mixpanel";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

void PelmoraBackend::Update(float dt) {
    elapsed_ += dt;
    // With a delay of 0.25 and frames of 0.1 seconds, the third tick (0.3) finishes it. A delay of
    // zero finishes on the first tick, not at construction.
    if (!initialized_ && initDelay >= 0 && elapsed_ >= initDelay) initialized_ = true;
    if (overlay_) {
        overlay_->Tick(dt);
        if (!overlay_->open()) overlay_.reset();
    }
}

void PelmoraBackend::setPremium(bool premium) {
    premium_ = premium;
    Save();
}

void PelmoraBackend::SetInterstitialConditions(int delayBeforeFirst, int delayBetween, int, int) {
    // Negative delays become zero, meaning no wait.
    delayBeforeFirst_ = std::max(0, delayBeforeFirst);
    delayBetween_ = std::max(0, delayBetween);
}

bool PelmoraBackend::InterstitialAvailable() const {
    if (!interstitialAvailable || adOnScreen() || premium_) return false;
    if (elapsed_ < delayBeforeFirst_) return false;
    // A negative end time means no interstitial has closed yet, so only the first delay applies.
    // With 60 seconds between ads and one closed at 100, the answer is false at 130 and true from
    // 160.
    return lastInterstitialEnd_ < 0 || elapsed_ - lastInterstitialEnd_ >= delayBetween_;
}

void PelmoraBackend::ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions, const std::string& type) {
    // ignoreConditions bypasses premium, the delays and the availability switch, but never the
    // rule of one ad at a time.
    if (adOnScreen() || (!ignoreConditions && !InterstitialAvailable())) {
        // Nothing to show: the caller still hears that the ad is over, once.
        if (onComplete) onComplete();
        return;
    }
    RecordEvent("interstitial_shown", Json{{"type", type}}, {});
    overlay_ = std::make_unique<AdOverlay>(AdOverlay::Kind::Interstitial, interstitialSeconds, type,
                                           [this, cb = std::move(onComplete)](bool) {
                                               // The spacing counts from the ad's closing, not its
                                               // opening. It is set before the callback, so a
                                               // callback that asks again already meets the new
                                               // wait.
                                               lastInterstitialEnd_ = elapsed_;
                                               if (cb) cb();
                                           });
}

void PelmoraBackend::ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& placement) {
    if (!RewardedVideoAvailable()) {
        if (onComplete) onComplete(false);
        return;
    }
    RecordEvent("rewarded_shown", Json{{"placement", placement}}, {});
    overlay_ = std::make_unique<AdOverlay>(AdOverlay::Kind::Rewarded, rewardedSeconds, placement,
                                           [this, placement, cb = std::move(onComplete)](bool watched) {
                                               // The result is recorded before the caller hears it,
                                               // so events that the callback records come after it.
                                               // The placement is captured by value because the
                                               // overlay outlives this call.
                                               RecordEvent("rewarded_result", Json{{"placement", placement}, {"watched", watched}}, {});
                                               if (cb) cb(watched);
                                           });
}

void PelmoraBackend::RecordEvent(const std::string& name, const Json& properties, const std::vector<AnalyticsProvider>& providers) {
    events_.push_back({name, properties, providers});
}

void PelmoraBackend::CountGame() {
    ++gameCount_;
    Save();
}

void PelmoraBackend::TryToShowAppRater() {
    // Asked at most once per player, like a store's own prompt.
    if (raterShown_ || popup_ != Popup::None) return;
    // Used up only when the prompt really opens: a request made while another popup is up returns
    // above and leaves the one chance for later.
    raterShown_ = true;
    popup_ = Popup::AppRater;
    Save();
}

void PelmoraBackend::ShowPrivacySettings(std::function<void()> onClosed) {
    if (popup_ == Popup::PrivacySettings) {
        // Already open: the new caller waits for the same close.
        auto previous = std::move(onPrivacyClosed_);
        // Chained in order of asking, so the earlier caller is told first.
        onPrivacyClosed_ = [previous, onClosed] { if (previous) previous(); if (onClosed) onClosed(); };
        return;
    }
    popup_ = Popup::PrivacySettings;
    onPrivacyClosed_ = std::move(onClosed);
}

void PelmoraBackend::ClosePopup() {
    Popup was = popup_;
    // The popup state and the handler are both cleared before the call, so a callback may reopen
    // the settings with a new handler without losing it.
    popup_ = Popup::None;
    if (was == Popup::PrivacySettings) {
        auto cb = std::move(onPrivacyClosed_);
        onPrivacyClosed_ = nullptr;
        if (cb) cb();
    }
}

void PelmoraBackend::MarkBought(const std::string& productId) {
    // Each product is kept once, in order of first purchase.
    if (std::find(purchases_.begin(), purchases_.end(), productId) == purchases_.end()) purchases_.push_back(productId);
    Save();
}

} // namespace Engine
