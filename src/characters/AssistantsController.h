#pragma once
// The assistants' dispatcher: watches the store's racks every frame while the
// round runs and sends free assistants to racks that lack goods, one assistant
// per missing good not already covered by the assistants on their way. It also
// knows the storages assistants may use and hands out their idle spots, and
// brings the hired assistants into the store when a level starts.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "frame/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class Assistant;
class Rack;
class Storage;

class AssistantsController : public Brindlex::Utilities::Singleton<AssistantsController> {
public:
    static constexpr float kLevelStartDelay = 0.01f;  // s after start before the hired assistants appear

    struct StorageSpot {
        Engine::Ref<Storage> storage;
        Engine::Ref<Engine::GameObject> spot;
        explicit operator bool() const { return storage && spot; }
    };
    struct RackAssistants {
        Engine::Ref<Rack> rack;
        std::vector<Engine::Ref<Assistant>> assistants;
    };

    // The assistant grades bought in this store (one assistant each); the progress
    // manager's saved list when left empty.
    std::function<std::vector<int32_t>()> savedAssistantGrades;

    const std::vector<Engine::Ref<Assistant>>& Assistants() const { return assistants_; }
    const std::vector<Engine::Ref<Storage>>& StoragesEnabled() const { return storagesEnabled_; }
    // The assistants sent to `rack`; empty when none are.
    std::vector<Assistant*> AssistantsSentTo(const Rack* rack) const;

    void StorageEnabled(Storage* storage);
    void AddAssistant(Assistant* assistant);
    // A new assistant from the store's template at that pose, under the level root; null without a template.
    Assistant* CreateAssistant(const Engine::Vector3& position, const Engine::Quaternion& rotation);
    void ApplyNewParametersForAssistants();
    // A bought assistant (its number is the grade reached), created at the player's pose.
    void HireAssistant(int number, const Engine::Vector3& position, const Engine::Quaternion& rotation);
    void FreeAssistant(const Rack* rack, const Assistant* assistant);
    // Takes a leaving assistant off the books: the dispatcher, its storage spot, every rack list.
    void RemoveRewardedAssistant(Assistant* assistant);
    StorageSpot GetSpotInClosestStorage(const Engine::Vector3& position) const;

    void Start() override;
    void Update() override;

    static void Fields(Engine::FieldList<AssistantsController>& f) { Singleton<AssistantsController>::Fields(f); }

private:
    bool RoundInProgress();
    void Dispatch();
    RackAssistants* EntryOf(const Rack* rack);
    void Prune();
    Engine::Sequence PlaceHiredAssistants();
    std::vector<int32_t> SavedGrades();

    std::vector<Engine::Ref<Assistant>> assistants_;
    std::vector<RackAssistants> targetRacks_;
    std::vector<Engine::Ref<Storage>> storagesEnabled_;
};

} // namespace Brindlex::Gameplay
