/*
 * Plays the objective shot through ObjectiveShot::Run once the round is in progress, either at
 * start on a level above the stored mark or on a tutorial unlock, with focus_ holding the running
 * sequence.
 */
#include "frame/LevelObjectiveCamera.h"

#include "frame/GameState.h"
#include "frame/ObjectiveShot.h"
#include "platform/core/PreferenceStore.h"
#include "progression/PlayerPrefsHolder.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(LevelObjectiveCamera)

void LevelObjectiveCamera::Start() {
    using System::PlayerPrefsHolder;
    using System::PlayerPrefsType;
    // The shot stays off until the show puts it on: enabled, it would win the
    // view at once.
    if (auto* cam = levelObjectiveCamera.get()) cam->setEnabled(false);
    const int level = PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level);
    // An unset mark reads as 0, so saved level 0 never plays here (0 < 0 fails), while level 1
    // does from tutorial step 4 on.
    if (PlayerPrefsHolder::GetIntKey(PlayerPrefsType::TutorialStep) > 3 &&
        Engine::PreferenceStore::Get().GetInt(kMaxLevelReachedKey, 0) < level)
        focus_ = StartSequence(Focus());
}

void LevelObjectiveCamera::OnTutorialAreaUnlock() {
    // An unlock during a show is dropped, not queued, so two shows never hold the player at once.
    if (focus_.running()) return;
    focus_ = StartSequence(Focus());
}

Engine::Sequence LevelObjectiveCamera::Focus() {
    auto inProgress = [] {
        auto* state = GameState::Instance();
        return state && state->State() == RoundState::InProgress;
    };
    co_await Engine::WaitUntil{inProgress};
    co_await ObjectiveShot::Run(levelObjectiveCamera);
    if (auto* cam = levelObjectiveCamera.get()) cam->setEnabled(false);
    // Written last, so a show cut short leaves the mark unchanged.
    Engine::PreferenceStore::Get().SetInt(kMaxLevelReachedKey, System::PlayerPrefsHolder::GetIntKey(System::PlayerPrefsType::Level));
}

} // namespace Brindlex::Gameplay
