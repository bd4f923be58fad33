#pragma once
// The connectivity guard: keeps a non-premium player online so ads can be
// served. It holds round starts back while offline (after the allowed games) and
// pauses play behind a popup while the connection is lost.
//
// Built so far: the start gate, the in-round watch and try-again. The popup is a
// scene object set on _PopUpBlocker (shown and hidden). Seam "popup screens": the
// no-ads purchase path and the button shake.
#include "frame/SingletonRegistry.h"
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Registry.h"
#include "platform/sdk/Pelmora.h"
#include "services/PlaneModeConfig.h"

namespace Quillo::Distribution {

class PlaneModeController : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> _PopUpBlocker;

    static PlaneModeController* Instance() { return Brindlex::Utilities::SingletonRegistry::CurrentInstance<PlaneModeController>(); }
    bool IsInGamePopupOpen() const { return _isInGamePopupOpen; }
    bool isBlockingPopupOpen() const { return blocking_; }
    const std::optional<PlaneModeConfig>& config() const { return _config; }

    // Runs onStart when the device may play: at once without a guard, else
    // through the gate (possibly later, once the connection is back).
    static void TryStartGame(std::function<void()> onStart);
    static void RegisterToInGameDisconnection(std::function<void()> onDisconnected, std::function<void()> onReconnected);
    static void UnregisterFromInGameDisconnection();

    // The popup's try-again button.
    void ManualRetryConnection();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<PlaneModeController>& f) { f("_PopUpBlocker", &PlaneModeController::_PopUpBlocker); }

private:
    void OnPelmoraInit();
    void EvaluateGate();
    bool WatchAllowed() const;
    void ShowInGamePopup();
    void HidePopup(bool withCallbacks);
    void RunPendingStarts();
    void Track(const char* eventName);
    Engine::Sequence Watch();

    static inline std::vector<std::function<void()>> OnStartCallback;  // pending start actions
    std::optional<PlaneModeConfig> _config;
    bool _isCurrentlyOnline = true;
    bool _isInGamePopupOpen = false;
    bool blocking_ = false;
    Engine::SequenceHandle _inGameDisconnectionTrackerCoroutineInstance;
    std::function<void()> _onInGameDisconnection, _onInGameReconnection;
    Engine::InitSubscription subscription_ = 0;
    bool subscribed_ = false;
};

} // namespace Quillo::Distribution
