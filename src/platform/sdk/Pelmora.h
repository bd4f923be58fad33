#pragma once
// The publisher SDK as the game calls it: static operations on the game thread.
// A backend must be installed (desktop in the program, fake in tests) and the
// SDK attached to the world so that it is ticked once per frame in unscaled time.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/sdk/AnalyticsProvider.h"
#include "platform/sdk/PelmoraBackend.h"
#include "platform/sdk/PurchaseListener.h"
#include "platform/sdk/RemoteConfigDocument.h"

namespace Engine {

class World;

using InitSubscription = uint64_t;

class Pelmora {
public:
    Pelmora() = delete;

    // --- set-up ---
    static void Install(std::shared_ptr<PelmoraBackend> backend);
    static PelmoraBackend* backend();
    // Ticks the SDK from this world's frames (late in the frame, unscaled time)
    // and shows its ads there (AdOverlayLayer).
    static void Attach(World& world);
    // One frame of the SDK; Attach calls it, tests may too.
    static void Update(float unscaledDeltaTime);

    // --- initialisation ---
    // `onInitFinished` runs once the SDK has initialised: at once when it already
    // has (a late subscriber is never left waiting), else from the frame that
    // finishes it. Each subscriber runs at most once.
    static InitSubscription SubscribeOnInitFinishedEvent(std::function<void()> onInitFinished);
    static void UnSubscribeOnInitFinishedEvent(InitSubscription subscription);
    static bool IsInitialized();

    // --- remote items, cohort, player state ---
    // T's public fields filled by name from the remote configuration; never absent.
    template <class T> static T GetItemOrDefault() {
        auto* b = backend();
        return b ? RemoteConfigDocument::Fill<T>(b->remoteConfig) : T{};
    }
    static std::optional<std::string> GetPlayerCohort();
    static bool IsPremium();
    static void EnablePremium();
    static bool IsChinaApp();

    // --- ads ---
    static void ShowBanner(std::function<void()> onBannerDisplayed = nullptr);
    static void HideBanner();
    static void SetInterstitialAdsDisplayConditions(int delayInSecondsBeforeFirstInterstitialAd,
                                                    int delayInSecondsBetweenInterstitialAds,
                                                    int maxGamesBetweenInterstitialAds,
                                                    int delayInSecondsBetweenRewardedVideoAndInterstitial);
    static bool IsInterstitialAvailable();
    // `onComplete` runs exactly once, when the ad closes (at once when none can show).
    static void ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions = false,
                                 const std::string& interstitialType = "");
    static bool IsRewardedVideoAvailable();
    // `onComplete(true)` once when watched to the end, `onComplete(false)` otherwise.
    static void ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& rewardedType);
    static void ShowCrossPromo(std::function<void()> onSuccess = nullptr, std::function<void()> onFailure = nullptr);
    // The ad covering the screen, if one is open.
    static AdOverlay* CurrentOverlay();

    // --- analytics ---
    static void OnGameStarted(const std::string& levelNumber, const Json& eventProperties = nullptr);
    static void OnGameFinished(bool levelComplete, int64_t score, const std::string& levelNumber,
                               const Json& eventProperties = nullptr);
    static void TrackCustomEvent(const std::string& eventName, const Json& eventProperties = nullptr,
                                 const std::string& type = "", const std::vector<AnalyticsProvider>& analyticsProviders = {});

    // --- popups ---
    static void TryToShowAppRater();
    static void ShowGDPRSettings(std::function<void()> onSettingsClosed = nullptr);

    // --- purchases ---
    static void Purchase(const std::string& productId);
    static void RestorePurchases(std::function<void()> successCallback = nullptr);
    static void RegisterPurchaseDelegate(PurchaseListener* listener);
    static void UnregisterPurchaseDelegate(PurchaseListener* listener);
};

} // namespace Engine
