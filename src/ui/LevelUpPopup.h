#pragma once
// The popup of a new experience level: the level reached and its reward (money,
// gold bars, newly available items, or an area that opens), a button that
// doubles the reward for a rewarded video and a continue button. The reward is
// paid when the popup opens; doubling pays it once more and shows twice the
// amounts. The player stands still while it is open.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Brindlex::UI {

class LevelUpPopup : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> moneyPanel;
    Engine::Ref<Engine::GameObject> goldPanel;
    Engine::Ref<Engine::Button> doubleRewardButton;
    Engine::Ref<Engine::Button> continueButton;
    Engine::Ref<Engine::GameObject> newItemsParent1;  // item slots, first row
    Engine::Ref<Engine::GameObject> newItemsParent2;
    Engine::Ref<Engine::Text> newXPLevelText;
    Engine::Ref<Engine::Text> moneyText;
    Engine::Ref<Engine::Text> goldText;
    Engine::Ref<Engine::GameObject> areaText;
    int64_t currentFactor = 1;

    void InitializePopup();
    void OnClickHidePopup();
    void OnClickDoubleReward();

    // What the last initialisation decided (tests).
    int64_t shownMoney() const { return money_; }
    int64_t shownGold() const { return gold_; }
    int areaToUnlock() const { return area_; }
    bool closed() const { return closed_; }

    void Start() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<LevelUpPopup>& f) {
        f("moneyPanel", &LevelUpPopup::moneyPanel)("goldPanel", &LevelUpPopup::goldPanel)("doubleRewardButton", &LevelUpPopup::doubleRewardButton)
         ("continueButton", &LevelUpPopup::continueButton)("newItemsParent1", &LevelUpPopup::newItemsParent1)
         ("newItemsParent2", &LevelUpPopup::newItemsParent2)("newXPLevelText", &LevelUpPopup::newXPLevelText)
         ("moneyText", &LevelUpPopup::moneyText)("goldText", &LevelUpPopup::goldText)("areaText", &LevelUpPopup::areaText);
    }

private:
    void ScaleIn(Engine::GameObject* o, float delay);
    void ReleasePlayer();

    int64_t money_ = 0, gold_ = 0;
    int area_ = -1;
    bool locked_ = false;
    bool closed_ = false;
    bool areaOpened_ = false;
};

} // namespace Brindlex::UI
