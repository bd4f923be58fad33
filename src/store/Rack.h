#pragma once
// A rack of goods slots: the player and assistants fill empty slots from their
// bags, shoppers take goods off it. While the round runs, a rack holding at least
// one good counts once in the shop's shopper limit; it stops counting the moment
// it is emptied, disabled or destroyed.
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"
#include "store/IBuildable.h"
#include "store/InteractiveObject.h"

namespace Engine { class WorldLabel; }

namespace Brindlex::Gameplay {

class Assistant;
class Customer;
class PlayerInventory;
class Robber;

class Rack : public InteractiveObject, public IBuildable {
public:
    bool emptyAtStart = false;
    Engine::Ref<Engine::GameObject> assistantsPosition;
    Engine::Ref<Engine::GameObject> labelTransform;
    Engine::Ref<Engine::WorldLabel> labelText;  // the goods against slots, drawn over the label's plate
    float labelShownTime = 1.5f;
    std::vector<Engine::Ref<Engine::GameObject>> itemsRoots;  // only the first is used
    Engine::Ref<Engine::GameObject> scaleRoot;
    Engine::Ref<Engine::GameObject> exclamationLabel;
    float animationDuration = 0.5f;
    std::vector<Engine::Ref<Engine::GameObject>> items;  // the goods slots
    Engine::Ref<PlayerInventory> inventory;              // the player's bags; found in the world when unset

    static constexpr float kBasePitch = 1.0f;
    float currentPitch = 1.0f;
    float pitchIncreaseRate = 0.1f;
    float pitchDecreaseRate = 0.1f;
    static constexpr float kBagInterval = 0.08f;  // seconds between two bags flying onto the rack

    // --- derived values ---
    // Both stop at the first slot that decides: the shop asks every free rack on each arrival.
    bool IsEmpty() const;
    bool IsFull() const;
    int ItemsLeft() const;
    int Shortage() const;
    Engine::GameObject* AssistantsPosition() const { return assistantsPosition.get(); }
    // "{shown}/{slots}", as labelText shows it.
    const std::string& labelCaption() const { return labelCaption_; }
    bool countedInShopLimit() const { return counted_; }

    // The shopper that claimed this rack. Claims are kept as components so this
    // header needs no Customer; a Customer* converts on the caller's side.
    template <class C = Customer> C* GetCustomer() const { return static_cast<C*>(customer_.get()); }
    const Engine::Ref<Engine::Component>& claimant() const { return customer_; }
    void SetCustomer(Engine::Ref<Engine::Component> c) { customer_ = std::move(c); }
    bool IsBusy() const { return isBusy_; }
    void SetBusy(bool busy) { isBusy_ = busy; }
    bool isReplenishing() const { return isReplenishing_; }

    // --- operations ---
    void PerformPlayerActionWhenReached() override;
    Engine::Sequence Replenish();
    // An assistant's restock: once nothing else moves goods here, min(bags in its
    // hands, Shortage) bags fly from its hands onto the rack, 0.08 s apart. Run it on
    // the rack (StartAssistantReplenish), so an assistant that goes away mid-restock
    // cannot leave the rack busy.
    Engine::Sequence AssistantReplenish(Engine::Ref<Assistant> assistant);
    Engine::SequenceHandle StartAssistantReplenish(Assistant& assistant);
    // The claiming shopper takes one good into each of `bagsToFill` (its hidden bag slots);
    // it stops early when the rack runs out.
    Engine::Sequence TakeItems(std::vector<Engine::Ref<Engine::GameObject>> bagsToFill);
    // A robber empties the rack, last slot first, one good per take interval into his bags.
    Engine::Sequence Rob(Engine::Ref<Robber> robber);
    void InstantReplenish();
    void InstantReplenishPartial(int amount);
    void SetActiveItems(int itemsCount);
    void SwitchExclamationLabelState(bool show);
    void OnBuild() override;
    void SetGrade(int, bool) {}
    // Re-checks whether this rack should count in the shop's shopper limit.
    void SyncShopLimit();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    static void Fields(Engine::FieldList<Rack>& f);

protected:
    void StartInteractive() override;

private:
    Engine::GameObject* NextFreeSlot() const;
    void CreateBag(Engine::GameObject& bagOrigin, Engine::GameObject& slot);
    void FlyGoodToBag(Engine::GameObject& slot, Engine::GameObject& bag);
    void UpdateLabel();
    void ShowLabel();
    void ShowSlotGrowing(Engine::GameObject& slot, int index);
    void PlayAppearance();
    PlayerInventory* Inventory();

    Engine::Ref<Engine::Component> customer_;
    std::vector<Engine::Ref<Engine::GameObject>> itemsToEnable;
    std::vector<Engine::Vector3> slotScales_;
    std::string labelCaption_;
    Engine::Vector3 defaultLabelScale_{1};
    Engine::Vector3 exclamationLabelScale_{1};
    float shownTime_ = 0;
    bool isBusy_ = false;
    bool isReplenishing_ = false;
    bool started_ = false;
    bool restored_ = false;  // saved goods were put on it: the empty-at-start setting no longer applies
    bool counted_ = false;   // counts in the shop's shopper limit
    Engine::EventToken roundToken_ = 0;
    bool exclamationShown_ = false;
};

} // namespace Brindlex::Gameplay
