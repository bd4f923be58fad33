#pragma once
// The round of the loaded scene: OnHold until the player's first tap on the
// store itself (not on the UI), at least 0.5 s after this object starts; then
// InProgress until a win or a loss.
#include "frame/RoundState.h"
#include "frame/Singleton.h"
#include "platform/core/Event.h"

namespace Brindlex::Gameplay {

class GameState : public Brindlex::Utilities::Singleton<GameState> {
public:
    static constexpr float kInputDelay = 0.5f;  // game seconds before taps count

    // Raised on every assignment of the state, also when the value stays the same.
    Engine::Event<RoundState> OnRoundStateChange;

    static bool ShowRaterOnStart() { return showRaterOnStart_; }
    static void setShowRaterOnStart(bool show) { showRaterOnStart_ = show; }

    RoundState State() const { return state_; }
    bool inputEnabled() const { return inputEnabled_; }

    void StartRound();
    void StartOverworldMap();
    void Win();
    void Lose();

    void Start() override;
    void Update() override;

    static void Fields(Engine::FieldList<GameState>& f) { Singleton<GameState>::Fields(f); }

private:
    void OnGameStarted();
    void OnOverworldMapStarted();
    void setState(RoundState s);
    Engine::Sequence LevelStart();

    static inline bool showRaterOnStart_ = false;
    RoundState state_ = RoundState::OnHold;
    bool inputEnabled_ = false;
};

} // namespace Brindlex::Gameplay
