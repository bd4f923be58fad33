#pragma once
// A hired assistant: idles on a spot beside a storage until the dispatcher
// (AssistantsController) sends it to a rack that lacks goods; then it fills its
// hands at the storage, walks to the rack, puts the bags in and walks back to
// the nearest storage with a free spot.
#include <vector>

#include "characters/AssistantAnimator.h"
#include "characters/CharacterMover.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class Rack;
class Storage;

class Assistant : public Engine::Component {
public:
    static constexpr float kOnSpotDistance = 0.5f;  // closer than this to its spot counts as standing on it
    static constexpr float kPauseBeforeLeaving = 0.5f;  // s between the last bag and walking off

    // --- template fields ---
    Engine::Ref<CharacterMover> mover;
    Engine::Ref<AssistantAnimator> assistantAnimator;
    std::vector<Engine::Ref<Engine::GameObject>> bags;  // the bag objects in its hands; a shown bag is carried

    // --- state ---
    Engine::Ref<Storage> storageRef;       // the storage whose spot it holds or held last
    Engine::Ref<Engine::GameObject> TakenSpot;  // its idle spot at storageRef, or none

    CharacterMover* Mover() const { return mover.get(); }
    AssistantAnimator* AssistantAnimatorComponent() const { return assistantAnimator.get(); }
    Rack* TargetRack() const { return targetRack_.get(); }
    int BagsCapacity() const { return bagsCapacity_; }

    int ItemsCount() const;
    Engine::GameObject* FirstInactiveBag() const;
    Engine::GameObject* LastActiveBag() const;
    bool IsOnSpot() const;
    // Sent to a rack, or walking back to its spot with empty hands.
    bool IsBusy() const;
    // Went looking for a storage spot and found none; it waits where it stands
    // until a storage with room is enabled.
    bool IsWaitingForSpot() const { return waitingForSpot_; }

    // --- called by the dispatcher and the level start ---
    void SetRackToReplenish(Rack* rack);
    void TakeSpot(Engine::GameObject* spot, Storage* storage);
    virtual void SetParameters();
    // Looks for the nearest free storage spot again (a storage was enabled).
    void RetryGoToStorage();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class T> static void AssistantFields(Engine::FieldList<T>& f) {
        f("mover", &Assistant::mover)("assistantAnimator", &Assistant::assistantAnimator)("bags", &Assistant::bags);
    }
    static void Fields(Engine::FieldList<Assistant>& f) { AssistantFields(f); }

protected:
    // The first-run step (a rewarded assistant sets its own parameters through SetParameters).
    virtual void OnFirstRun();
    // More than there are bag objects is logged and capped; less than one bag is logged and made one.
    void SetBagsCapacity(int capacity);

private:
    void GoToStorage();
    void GiveUpSpot();
    void WalkToRack();
    void LeaveRack();
    Engine::Sequence Fetch();
    Engine::Sequence Restock();

    Engine::Ref<Rack> targetRack_;
    int bagsCapacity_ = 1;
    bool waitingForSpot_ = false;
    Engine::SequenceHandle fetch_;
};

} // namespace Brindlex::Gameplay
