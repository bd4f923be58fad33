/*
 * Holds back round starts and watches the connection during play, with one popup object serving
 * both. Starts are queued first and then either run at once or left waiting behind the popup; a
 * repeating sequence tracks reachability and opens the popup after a loss. HidePopup is the common
 * way out, clearing both popup states and running the queue. The remote config arrives with SDK
 * initialisation, and until then starts pass freely and the watch cannot be registered.
 */
#include "services/PlaneModeController.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/sdk/AnalyticsStorageHelper.h"
#include "platform/sdk/InternetReachability.h"
#include "services/RemoteConfigLoader.h"

namespace Quillo::Distribution {

BOUTIQUE_COMPONENT(PlaneModeController)

namespace {
bool online() { return Engine::InternetReachability::IsReachable(); }
} // namespace

void PlaneModeController::Awake() {
    // A duplicate leaves before it subscribes, so its OnDestroy has nothing to undo.
    if (Brindlex::Utilities::SingletonRegistry::Of(world()).Get<PlaneModeController>() && Brindlex::Utilities::SingletonRegistry::Of(world()).Get<PlaneModeController>() != this) {
        Engine::Log::error("Two Plane Mode Controllers Present In Scene");
        world().DestroyImmediate(&gameObject());
        return;
    }
    Brindlex::Utilities::SingletonRegistry::Of(world()).Put(this);
    world().DontDestroyOnLoad(&gameObject());
    Engine::Ref<PlaneModeController> self(this);
    // Set before subscribing, so that if the callback runs inside the subscribe call, the false
    // written by OnPelmoraInit is not overwritten.
    subscribed_ = true;
    subscription_ = Engine::Pelmora::SubscribeOnInitFinishedEvent([self] {
        if (auto* guard = self.get()) guard->OnPelmoraInit();
    });
}

void PlaneModeController::Start() {
    if (auto* popup = _PopUpBlocker.get()) popup->SetActive(false);
    if (Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.planeModeFighter)
        RegisterToInGameDisconnection([] { Engine::Time::setTimeScale(0); }, [] { Engine::Time::setTimeScale(1); });
}

void PlaneModeController::OnDestroy() {
    // Needed only while initialisation is still awaited; the callback goes through a Ref and does
    // nothing once the object is gone.
    if (subscribed_) Engine::Pelmora::UnSubscribeOnInitFinishedEvent(subscription_);
    subscribed_ = false;
}

void PlaneModeController::OnPelmoraInit() {
    subscribed_ = false;
    if (Engine::Pelmora::IsPremium()) {
        // Nothing to guard: an ad-free player may play offline.
        RunPendingStarts();
        world().Destroy(&gameObject());
        return;
    }
    _config = Engine::Pelmora::GetItemOrDefault<PlaneModeConfig>();
}

void PlaneModeController::TryStartGame(std::function<void()> onStart) {
    PlaneModeController* guard = Instance();
    if (!guard) {
        if (onStart) onStart();
        return;
    }
    // Queued before the gate is evaluated, because an open gate runs the whole queue, this entry
    // included, before the call returns.
    OnStartCallback.push_back(std::move(onStart));
    guard->EvaluateGate();
}

void PlaneModeController::EvaluateGate() {
    // An empty config leaves the gate open. With AllowedGames at 1, a game count of 0 passes and a
    // count of 1 is held back if the player is offline and not premium.
    bool gated = _config && _config->PlaneModeEnabled &&
                 Engine::AnalyticsStorageHelper::GetGameCount() >= _config->AllowedGames &&
                 !Engine::Pelmora::IsPremium() && !online();
    if (!gated) {
        RunPendingStarts();
        return;
    }
    // Further starts while blocked only join the queue, so the popup event is sent once per block.
    if (!blocking_) {
        blocking_ = true;
        _isCurrentlyOnline = false;
        Track("offline_mode_popup");
        if (auto* popup = _PopUpBlocker.get()) popup->SetActive(true);
    }
}

void PlaneModeController::RunPendingStarts() {
    // The queue is moved to a local first, so an action that calls TryStartGame again adds to the
    // emptied member and not to the vector being walked.
    auto pending = std::move(OnStartCallback);
    OnStartCallback.clear();
    for (auto& fn : pending)
        if (fn) fn();
}

bool PlaneModeController::WatchAllowed() const {
    return _config && _config->PlaneModeEnabled && _config->InGamePopupEnabled &&
           Engine::AnalyticsStorageHelper::GetGameCount() >= _config->AllowedGames;
}

void PlaneModeController::RegisterToInGameDisconnection(std::function<void()> onDisconnected, std::function<void()> onReconnected) {
    PlaneModeController* guard = Instance();
    if (!guard || !guard->WatchAllowed()) return;
    // At most one watch runs per guard; registering again keeps it and replaces the two callbacks.
    if (!guard->_inGameDisconnectionTrackerCoroutineInstance.running())
        guard->_inGameDisconnectionTrackerCoroutineInstance = guard->StartSequence(guard->Watch());
    guard->_onInGameDisconnection = std::move(onDisconnected);
    guard->_onInGameReconnection = std::move(onReconnected);
}

void PlaneModeController::UnregisterFromInGameDisconnection() {
    PlaneModeController* guard = Instance();
    if (!guard || !guard->_config || !guard->_config->InGamePopupEnabled) return;
    // Passing false skips the reconnection callback, but queued starts still run.
    guard->HidePopup(false);
    guard->_inGameDisconnectionTrackerCoroutineInstance.Stop();
    guard->_onInGameDisconnection = nullptr;
    guard->_onInGameReconnection = nullptr;
}

Engine::Sequence PlaneModeController::Watch() {
    // Real time: the watch goes on while its own popup holds the game at time scale 0.
    for (;;) {
        bool wasOnline = _isCurrentlyOnline;
        _isCurrentlyOnline = online();
        float wait = _config ? _config->CheckConnectionInterval : 3.0f;
        if (!wasOnline && _isCurrentlyOnline) {
            bool noAdsShown = _config && _config->ShowNoAdsButton && !Engine::Pelmora::IsChinaApp();
            // While the no-ads button is offered, the popup stays open after the connection
            // returns, until a manual retry or unregistering closes it.
            if (_isInGamePopupOpen && !noAdsShown) HidePopup(true);
        } else if (!wasOnline && !_isCurrentlyOnline) {
            // Opening takes two offline checks in a row. With the default interval, a loss first
            // seen at one check shows the popup at the next, 3 seconds later; after that the
            // shorter offline interval applies.
            if (!_isInGamePopupOpen) ShowInGamePopup();
            wait = _config ? _config->AutoReconnectInterval : 1.0f;
        }
        co_await Engine::WaitForSecondsRealtime{wait};
    }
}

void PlaneModeController::ShowInGamePopup() {
    Track("offline_mode_ingame_popup_on");
    // Set before the callback runs, so code called from it already sees the popup as open.
    _isInGamePopupOpen = true;
    if (auto* popup = _PopUpBlocker.get()) popup->SetActive(true);
    if (_onInGameDisconnection) _onInGameDisconnection();
}

void PlaneModeController::HidePopup(bool withCallbacks) {
    Track("offline_mode_ingame_popup_off");
    _isInGamePopupOpen = false;
    blocking_ = false;
    if (auto* popup = _PopUpBlocker.get()) popup->SetActive(false);
    if (withCallbacks && _onInGameReconnection) _onInGameReconnection();
    // Runs last, so queued starts begin after the popup is hidden and the reconnection callback,
    // which may restore the time scale, has finished.
    RunPendingStarts();
}

void PlaneModeController::ManualRetryConnection() {
    // Still offline, the popup and the queue stay as they are.
    _isCurrentlyOnline = online();
    if (_isCurrentlyOnline) HidePopup(true);
}

void PlaneModeController::Track(const char* eventName) {
    Engine::Pelmora::TrackCustomEvent(
        eventName, Engine::Json{{"Game_count", std::to_string(Engine::AnalyticsStorageHelper::GetGameCount())}}, "custom",
        {Engine::AnalyticsProvider::GameAnalytics, Engine::AnalyticsProvider::QuilloAnalytics, Engine::AnalyticsProvider::Mixpanel});
}

} // namespace Quillo::Distribution
