#pragma once
// The complaining shopper. She shops like anyone else, then stands in the desk's
// scene line and rages: while she does nobody at the desk pays and shoppers on
// their way to the desk queue behind her. The player calms her by coming to the
// desk close to her; then the line flows again and she pays like everyone.
// There is at most one at a time.
#include "characters/Customer.h"

namespace Brindlex::UI {
class Pointer;
}

namespace Brindlex::Gameplay {

class Karen : public Customer {
public:
    static constexpr float kEmojiGrowTime = 0.3f;
    static constexpr float kHeartFlightTime = 1.0f;

    Engine::Ref<Engine::GameObject> angryEmoji;  // over her head while she rages (the speech bubble); optional
    Engine::Ref<Engine::GameObject> happyEmoji;  // over her head once calmed; optional
    Engine::Prefab pointerPrefab;                // the screen-edge pointer to her; a plain one when unset
    Engine::Prefab heartPrefab;                  // flies from the player to her when she calms; optional

    static Karen* Instance() { return instance_.get(); }
    bool IsKaren() const override { return true; }

    // Arrived at her spot in the scene line.
    void MakeAScene();
    // The desk found the player close to her.
    void CalmDown();
    bool IsMakingAScene() const { return scene_; }
    UI::Pointer* ScenePointer() const;

    void OnDestroy() override;

    static void Fields(Engine::FieldList<Karen>& f) {
        CustomerFields(f);
        f("angryEmoji", &Karen::angryEmoji)("happyEmoji", &Karen::happyEmoji)("pointerPrefab", &Karen::pointerPrefab)(
            "heartPrefab", &Karen::heartPrefab);
    }

protected:
    void OnCreated() override;
    void OnFirstRun() override;
    void OnReachedKarenSpot() override { MakeAScene(); }

private:
    static void Pop(Engine::GameObject& emoji, Engine::Vector3 authored);
    static inline Engine::Ref<Karen> instance_;
    Engine::Ref<Engine::Component> pointer_;
    Engine::Vector3 angryScale_{1}, happyScale_{1};
    bool scene_ = false;
    bool calmed_ = false;
};

} // namespace Brindlex::Gameplay
