/*
 * Forwards static calls to one installed backend and keeps the init subscribers and purchase
 * listeners beside it in a single process-wide state. Install comes first and clears both lists,
 * so subscribing and registering belong after it. Attach then makes the world's late phase call
 * Update, which ticks the backend and announces its initialisation a single time. Without a
 * backend, queries answer false or empty and events are dropped, while interstitial, rewarded and
 * privacy requests still call back so that the caller's flow goes on.
 */
#include "platform/sdk/Pelmora.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"
#include "platform/sdk/AdOverlayLayer.h"

namespace Engine {

namespace {
struct SdkState {
    std::shared_ptr<PelmoraBackend> backend;
    struct Subscriber { InitSubscription id; std::function<void()> fn; };
    std::vector<Subscriber> initSubscribers;
    InitSubscription nextId = 0;
    bool initAnnounced = false;
    std::vector<PurchaseListener*> purchaseListeners;
};
SdkState& state() {
    // Built on first use, so static initialisers in other translation units can reach it whatever
    // order they run in.
    static SdkState s;
    return s;
}
// No backend, no subscribers: what a process has before the game installs one.
[[maybe_unused]] const bool kSdkReset = ProcessState::OnReset("publisher SDK", [] { Pelmora::Install(nullptr); });

void announceInit() {
    auto& s = state();
    // Set before the handlers run, so one that subscribes another handler gets it called at once
    // instead of queued for an announcement that has already happened.
    s.initAnnounced = true;
    // Handlers unsubscribe themselves (or others) while this runs; take the list.
    auto list = std::move(s.initSubscribers);
    // A moved-from vector is valid but its contents are unspecified; clearing makes it certainly
    // empty.
    s.initSubscribers.clear();
    for (auto& sub : list)
        if (sub.fn) sub.fn();
}
} // namespace

// Resetting the announced flag lets the new backend announce its own initialisation. nextId is
// deliberately left running, so an id from before the swap cannot match a later subscription.
void Pelmora::Install(std::shared_ptr<PelmoraBackend> backend) {
    auto& s = state();
    s.backend = std::move(backend);
    s.initSubscribers.clear();
    s.initAnnounced = false;
    s.purchaseListeners.clear();
}

PelmoraBackend* Pelmora::backend() { return state().backend.get(); }

namespace {
// Marks a world the SDK already ticks on, so attaching twice ticks once.
struct PelmoraAttachment {};
} // namespace

void Pelmora::Attach(World& world) {
    if (world.service<PelmoraAttachment>()) return;
    world.setService(std::make_shared<PelmoraAttachment>());
    World* w = &world;
    // Unscaled time keeps ad countdowns and the initialisation delay moving while the game is
    // paused.
    world.AddHook(Phase::LateSystems, [w] { Pelmora::Update(w->time().unscaledDeltaTime); }, 100);
    // Its ads show in this world and take this world's input while open.
    AdOverlayLayer::Install(world);
}

void Pelmora::Update(float dt) {
    auto& s = state();
    auto keep = s.backend;  // a callback may install another backend
    if (!keep) return;
    keep->Update(dt);
    // Polled after the tick, so subscribers hear in the same frame that initialisation completes.
    // If a callback swapped the backend during the tick, nothing is announced here: the new one
    // must earn its announcement in a later Update.
    if (keep->initialized() && !s.initAnnounced && s.backend == keep) announceInit();
}

InitSubscription Pelmora::SubscribeOnInitFinishedEvent(std::function<void()> fn) {
    auto& s = state();
    // Ids start at 1, so 0 can serve as "not subscribed". A late subscriber gets an id as well,
    // although its handler has already run; unsubscribing with it matches nothing.
    InitSubscription id = ++s.nextId;
    if (s.initAnnounced) {
        if (fn) fn();
        return id;
    }
    s.initSubscribers.push_back({id, std::move(fn)});
    return id;
}

void Pelmora::UnSubscribeOnInitFinishedEvent(InitSubscription id) {
    auto& subs = state().initSubscribers;
    std::erase_if(subs, [id](const SdkState::Subscriber& sub) { return sub.id == id; });
}

// Reports the announcement, not the backend's own flag. A backend that has just become initialised
// still reads as false here until Update has run.
bool Pelmora::IsInitialized() { return state().initAnnounced; }

std::optional<std::string> Pelmora::GetPlayerCohort() {
    auto* b = backend();
    return b ? b->cohort : std::nullopt;
}
bool Pelmora::IsPremium() { return backend() && backend()->premium(); }
void Pelmora::EnablePremium() {
    if (auto* b = backend()) b->setPremium(true);
}
bool Pelmora::IsChinaApp() { return backend() && backend()->chinaApp; }

void Pelmora::ShowBanner(std::function<void()> onBannerDisplayed) {
    auto* b = backend();
    // A premium player gets no banner, and the displayed callback does not run either.
    if (!b || b->premium()) return;
    b->ShowBanner();
    if (onBannerDisplayed) onBannerDisplayed();
}
void Pelmora::HideBanner() {
    if (auto* b = backend()) b->HideBanner();
}
void Pelmora::SetInterstitialAdsDisplayConditions(int first, int between, int games, int afterRewarded) {
    if (auto* b = backend()) b->SetInterstitialConditions(first, between, games, afterRewarded);
}
bool Pelmora::IsInterstitialAvailable() { return backend() && backend()->InterstitialAvailable(); }
void Pelmora::ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions, const std::string& type) {
    if (auto* b = backend()) b->ShowInterstitial(std::move(onComplete), ignoreConditions, type);
    else if (onComplete) onComplete();
}
bool Pelmora::IsRewardedVideoAvailable() { return backend() && backend()->RewardedVideoAvailable(); }
void Pelmora::ShowRewardedVideo(std::function<void(bool)> onComplete, const std::string& type) {
    // Without a backend the answer is false, so no reward is given for a video that was never
    // shown.
    if (auto* b = backend()) b->ShowRewardedVideo(std::move(onComplete), type);
    else if (onComplete) onComplete(false);
}
void Pelmora::ShowCrossPromo(std::function<void()> onSuccess, std::function<void()>) {
    if (auto* b = backend()) b->ShowCrossPromo();
    if (onSuccess) onSuccess();
}
AdOverlay* Pelmora::CurrentOverlay() { return backend() ? backend()->overlay() : nullptr; }

void Pelmora::OnGameStarted(const std::string& levelNumber, const Json& props) {
    auto* b = backend();
    if (!b) return;
    // Counted, and so saved, before the event is recorded. When no properties are passed, the
    // event carries a JSON null under "properties".
    b->CountGame();
    b->RecordEvent("game_started", Json{{"level", levelNumber}, {"properties", props}}, {});
}
void Pelmora::OnGameFinished(bool levelComplete, int64_t score, const std::string& levelNumber, const Json& props) {
    if (auto* b = backend())
        b->RecordEvent("game_finished",
                       Json{{"levelComplete", levelComplete}, {"score", score}, {"level", levelNumber}, {"properties", props}}, {});
}
void Pelmora::TrackCustomEvent(const std::string& name, const Json& props, const std::string& type,
                               const std::vector<AnalyticsProvider>& providers) {
    if (auto* b = backend()) b->RecordEvent(name, Json{{"type", type}, {"properties", props}}, providers);
}

void Pelmora::TryToShowAppRater() {
    if (auto* b = backend()) b->TryToShowAppRater();
}
void Pelmora::ShowGDPRSettings(std::function<void()> onClosed) {
    if (auto* b = backend()) b->ShowPrivacySettings(std::move(onClosed));
    else if (onClosed) onClosed();
}

void Pelmora::Purchase(const std::string& productId) {
    auto* b = backend();
    if (!b) return;
    // Recorded before the listeners hear of it, so one that looks at the backend's purchases
    // already finds the product. Buying the same id again stores nothing new but still notifies.
    b->MarkBought(productId);
    auto listeners = state().purchaseListeners;  // a listener may unregister itself
    // The loop walks the copy but asks the live list before each call. A listener removed by an
    // earlier one, and perhaps destroyed, is thus never dereferenced; one added meanwhile waits
    // for the next purchase.
    for (auto* l : listeners)
        if (std::find(state().purchaseListeners.begin(), state().purchaseListeners.end(), l) != state().purchaseListeners.end())
            l->OnPurchaseComplete(productId);
}
void Pelmora::RestorePurchases(std::function<void()> successCallback) {
    auto* b = backend();
    if (!b) return;
    // Copied because a listener may buy something during the loop, and growing the backend's
    // vector would invalidate the iteration.
    auto bought = b->purchases();
    auto listeners = state().purchaseListeners;
    // Each listener hears each product separately: two products and three listeners make six
    // calls, ordered by product. The live list is checked every time, as in Purchase.
    for (auto& id : bought)
        for (auto* l : listeners)
            if (std::find(state().purchaseListeners.begin(), state().purchaseListeners.end(), l) != state().purchaseListeners.end())
                l->OnPurchaseComplete(id);
    if (successCallback) successCallback();
}
// Null and repeated registrations are ignored, so a listener hears a purchase once. The list holds
// plain pointers and owns nothing: a listener must unregister before it is destroyed.
void Pelmora::RegisterPurchaseDelegate(PurchaseListener* l) {
    auto& v = state().purchaseListeners;
    if (l && std::find(v.begin(), v.end(), l) == v.end()) v.push_back(l);
}
void Pelmora::UnregisterPurchaseDelegate(PurchaseListener* l) { std::erase(state().purchaseListeners, l); }

} // namespace Engine
