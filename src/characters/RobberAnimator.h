#pragma once
// The robber's animator: running out, stealing, how many hands the loot takes,
// and the moment he is caught.
#include "characters/CharacterAnimator.h"

namespace Brindlex::Gameplay {

class RobberAnimator : public CharacterAnimator {
public:
    static constexpr const char* Run = "Run";
    static constexpr const char* IsStealing = "IsStealing";
    static constexpr const char* BusyHands = "BusyHands";
    static constexpr const char* Caught = "Caught";

    void StartRunning() { if (auto* a = AnimatorComponent()) a->SetTrigger(Run); }
    void SwitchStealingState(bool stealing) { if (auto* a = AnimatorComponent()) a->SetBool(IsStealing, stealing); }
    void SetBusyHandsValue(int busyHands) { if (auto* a = AnimatorComponent()) a->SetInteger(BusyHands, busyHands); }
    void GetCaught() { if (auto* a = AnimatorComponent()) a->SetTrigger(Caught); }

    static void Fields(Engine::FieldList<RobberAnimator>& f) { AnimatorFields(f); }
};

} // namespace Brindlex::Gameplay
