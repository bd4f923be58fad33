/*
 * Moves the round from OnHold to InProgress and on to Completed or Failed, reporting the steps to
 * listeners and analytics. Update turns a tap into StartRound, which goes on to OnGameStarted
 * directly or, in guarded mode, through the plane-mode controller's callback. State changes pass
 * through setState, so listeners hear of each one. Pausing works through the global time scale,
 * which the guard's callbacks and a tap both change.
 */
#include "frame/GameState.h"

#include "frame/LevelLoader.h"
#include "frame/UIElementChecker.h"
#include "platform/core/PointerQuery.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"
#include "platform/sdk/Pelmora.h"
#include "progression/PlayerPrefsHolder.h"
#include "services/AnalyticsSender.h"
#include "services/PlaneModeController.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(GameState)

using Brindlex::System::AnalyticsSender;
using Quillo::Distribution::PlaneModeController;

namespace {
// The flag is static and outlives any GameState, so a process reset has to clear it; the constant
// exists only to make this registration run.
[[maybe_unused]] const bool kRaterReset = Engine::ProcessState::OnReset("rater on start", [] { GameState::setShowRaterOnStart(false); });
bool guarded() { return Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.planeModeFighter; }
void pauseGame() { Engine::Time::setTimeScale(0); }
// Sets the scale to 1, not to whatever it was before the pause.
void resumeGame() { Engine::Time::setTimeScale(1); }
} // namespace

void GameState::Start() { StartSequence(LevelStart()); }

Engine::Sequence GameState::LevelStart() {
    if (showRaterOnStart_) {
        // Cleared at once, so one request hooks the rater only once, even if no loader exists.
        showRaterOnStart_ = false;
        if (auto* loader = LevelLoader::Instance()) loader->OnLevelLoad += [] { Engine::Pelmora::TryToShowAppRater(); };
    }
    // The ads facade's cross-promotion on level load hooks in here once it exists.
    co_await Engine::WaitForSeconds{kInputDelay};
    inputEnabled_ = true;
}

void GameState::Update() {
    auto* query = world().service<Engine::PointerQuery>();
    // The middle test asks whether a handler is set at all, since calling an empty one would fail.
    if (!query || !query->primaryPointerDown || !query->primaryPointerDown()) return;
    if (inputEnabled_ && state_ == RoundState::OnHold && !Brindlex::Utilities::UIElementChecker::IsPointerOverUIObject())
        StartRound();
    // A tap also wakes a game the guard had paused, unless its popup still stands.
    if (auto* guard = PlaneModeController::Instance(); guard && !guard->IsInGamePopupOpen()) resumeGame();
}

void GameState::StartRound() {
    Engine::Ref<GameState> self(this);
    // In guarded mode the state stays OnHold until the callback runs; the Ref covers this object
    // being destroyed in the meantime.
    if (!guarded()) OnGameStarted();
    else PlaneModeController::TryStartGame([self] { if (auto* s = self.get()) s->OnGameStarted(); });
}

void GameState::OnGameStarted() {
    if (guarded()) PlaneModeController::RegisterToInGameDisconnection(pauseGame, resumeGame);
    setState(RoundState::InProgress);
    AnalyticsSender::LevelStart();
}

void GameState::StartOverworldMap() {
    Engine::Ref<GameState> self(this);
    PlaneModeController::TryStartGame([self] { if (auto* s = self.get()) s->OnOverworldMapStarted(); });
}

void GameState::OnOverworldMapStarted() {
    if (guarded()) PlaneModeController::RegisterToInGameDisconnection(pauseGame, resumeGame);
    // Unlike OnGameStarted, sends no LevelStart event.
    setState(RoundState::InProgress);
}

void GameState::Win() {
    // The first result stands: a Win after a Lose does nothing. OnHold is not excluded, so a round
    // can end without having started.
    if (state_ == RoundState::Failed || state_ == RoundState::Completed) return;
    setState(RoundState::Completed);
    AnalyticsSender::LevelEnd(true);
    using Brindlex::System::PlayerPrefsHolder;
    using Brindlex::System::PlayerPrefsType;
    // Raised last, so listeners and LevelEnd run while the saved level is still the finished one;
    // 4 becomes 5 only here.
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level) + 1);
}

void GameState::Lose() {
    if (state_ == RoundState::Failed || state_ == RoundState::Completed) return;
    setState(RoundState::Failed);
    AnalyticsSender::LevelEnd(false);
}

void GameState::setState(RoundState s) {
    // Stored before the event, so a listener that calls State() sees the new value.
    state_ = s;
    OnRoundStateChange.invoke(s);
}

} // namespace Brindlex::Gameplay
