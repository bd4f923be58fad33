#pragma once
// What stands behind the static Pelmora operations: an in-memory publisher with
// an initialisation delay, remote items, the ad overlay, the analytics record,
// the game count, premium state, popups and purchases. The desktop backend adds
// files in the data folder; the fake one adds scripting for tests.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/AnalyticsProvider.h"

namespace Engine {

class PelmoraBackend {
public:
    struct RecordedEvent {
        std::string name;
        Json properties;
        std::vector<AnalyticsProvider> providers;
    };
    enum class Popup { None, AppRater, PrivacySettings };

    virtual ~PelmoraBackend() = default;

    // Called once per frame with unscaled seconds: the initialisation delay and
    // the ad countdowns run on it, so a paused game (time scale 0) still gets there.
    virtual void Update(float unscaledDeltaTime);

    // Unscaled seconds after which initialisation finishes; negative: never.
    float initDelay = 0.25f;
    float interstitialSeconds = 3.0f;
    float rewardedSeconds = 5.0f;
    bool rewardedAvailable = true;
    bool interstitialAvailable = true;  // on top of the display conditions

    bool initialized() const { return initialized_; }
    double elapsed() const { return elapsed_; }

    std::optional<std::string> cohort;
    Json remoteConfig = Json::object();
    bool chinaApp = false;
    bool premium() const { return premium_; }
    void setPremium(bool premium);

    // --- ads ---
    void ShowBanner() { bannerVisible_ = true; }
    void HideBanner() { bannerVisible_ = false; }
    bool bannerVisible() const { return bannerVisible_; }
    void SetInterstitialConditions(int delayBeforeFirst, int delayBetween, int maxGamesBetween, int delayAfterRewarded);
    bool InterstitialAvailable() const;
    virtual void ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions, const std::string& type);
    bool RewardedVideoAvailable() const { return rewardedAvailable && !adOnScreen(); }
    virtual void ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& placement);
    // The ad on screen, if any.
    AdOverlay* overlay() const { return overlay_.get(); }
    // An ad that has called back is over, even before the next frame drops it: its
    // callback may already ask for the next one (a row refreshing its video button).
    bool adOnScreen() const { return overlay_ && overlay_->open(); }
    void ShowCrossPromo() { crossPromoVisible_ = true; }
    void HideCrossPromo() { crossPromoVisible_ = false; }
    bool crossPromoVisible() const { return crossPromoVisible_; }

    // --- analytics ---
    virtual void RecordEvent(const std::string& name, const Json& properties, const std::vector<AnalyticsProvider>& providers);
    const std::vector<RecordedEvent>& events() const { return events_; }
    int gameCount() const { return gameCount_; }
    void CountGame();

    // --- the rating prompt and the privacy settings ---
    void TryToShowAppRater();
    void ShowPrivacySettings(std::function<void()> onClosed);
    Popup popup() const { return popup_; }
    bool raterShown() const { return raterShown_; }
    void ClosePopup();

    // --- purchases ---
    void MarkBought(const std::string& productId);
    const std::vector<std::string>& purchases() const { return purchases_; }

protected:
    // Persists game count, premium, purchases and the rater flag (desktop: a file).
    virtual void Save() {}
    bool initialized_ = false;
    double elapsed_ = 0;
    bool premium_ = false;
    int gameCount_ = 0;
    bool raterShown_ = false;
    std::vector<std::string> purchases_;

private:
    bool bannerVisible_ = false;
    bool crossPromoVisible_ = false;
    std::unique_ptr<AdOverlay> overlay_;
    int delayBeforeFirst_ = 0, delayBetween_ = 0;
    double lastInterstitialEnd_ = -1;
    std::vector<RecordedEvent> events_;
    Popup popup_ = Popup::None;
    std::function<void()> onPrivacyClosed_;
};

} // namespace Engine
