#pragma once
// Where goods enter the store: while the player stands in its zone with a free
// bag slot and no bills on the carried pile, one bag per take interval jumps from
// the spawn point into the next free slot on the character.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace Engine { class MeshRenderer; class WorldLabel; }

namespace Brindlex::Gameplay {

class Assistant;
class PlayerInventory;

class Storage : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> itemSpawnPoint;
    Engine::Ref<Engine::GameObject> assistantSpotsRoot;
    Engine::Ref<Engine::GameObject> capacityText;  // the "{0}/{1}" label object; the text is the WorldLabel in it
    // The zone's ring: a radial-fill material whose fill shows how far the next bag is.
    Engine::Ref<Engine::MeshRenderer> cooldownFill;
    Engine::Ref<PlayerInventory> inventory;        // the player's bags; found in the world when unset
    float cooldown = 0;
    bool playerIsInRange = false;
    std::vector<Engine::Ref<Engine::GameObject>> assistantsSpots;

    static constexpr float kBasePitch = 1.0f;
    static constexpr float kMaxPitch = 2.0f;  // kept for reference: the pitch is not capped
    static constexpr float kFallbackTakeTime = 1.0f;
    float currentPitch = 1.0f;
    float pitchIncreaseRate = 0.2f;

    static float ItemTakeCooldown() { return itemTakeCooldown_; }
    static float PitchDecreaseRate() { return pitchDecreaseRate_; }
    // The take interval for every storage (the BagsTakeTime grade value). A value of
    // 0 or less would hand out a bag every frame and divide by zero: logged, and 1 s used.
    static void SetStats(float takeTime);

    float fill() const { return fill_; }
    const std::string& labelText() const { return labelText_; }
    const std::vector<Engine::Ref<Engine::GameObject>>& AssistantsSpots() const { return assistantsSpots; }

    // --- assistants ---
    // The assistants holding a spot here, in the order they claimed one.
    std::vector<Assistant*> AssistantsOnSpots() const;
    // One bag for an assistant: its first hidden bag shows and jumps from the spawn
    // point back into its hand. False when its hands are already full.
    bool SpawnItemForAssistant(Assistant& assistant);
    void TakePlaceByAssistant(Assistant& assistant);
    void AssistantFreePlace(Assistant& assistant);
    // The first spot, in authored order, that no assistant here holds; null when all are held.
    Engine::GameObject* GetAvailableAssistantSpot() const;

    // The zone is a trigger collider on the storage's own object, followed by the
    // object's PlayerZone (added when the scene has none).
    void OnPlayerEnter();
    void OnPlayerExit();
    void Hide() { gameObject().SetActive(false); }

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Fields(Engine::FieldList<Storage>& f);

private:
    PlayerInventory* Inventory();
    void HandOutBag(PlayerInventory& inv);
    void WriteLabel();
    Engine::WorldLabel* CapacityLabel() const;

    static inline float itemTakeCooldown_ = kFallbackTakeTime;
    static inline float pitchDecreaseRate_ = 0.1f / kFallbackTakeTime;
    float fill_ = 0;
    std::string labelText_;
    Engine::Vector3 capacityTextScale_{1};
    std::vector<Engine::Ref<Assistant>> assistantsOnSpots_;
};

} // namespace Brindlex::Gameplay
