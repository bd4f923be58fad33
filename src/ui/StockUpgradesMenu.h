#pragma once
// A money generator's own small upgrade menu: two rows, its capacity and its gain
// interval, each with the current grade, the price of the next grade (greyed when
// the wallet cannot pay it), a check mark once maxed, and a buy button. Opened by
// the generator's menu zone; closing it destroys it.
#include <cstdint>
#include <limits>

#include "frame/Singleton.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/UpgradeType.h"

namespace Brindlex::Gameplay {
class StockObject;
}

namespace Brindlex::UI {

class StockUpgradesMenu : public Brindlex::Utilities::Singleton<StockUpgradesMenu> {
public:
    using UpgradeType = System::Progression::UpgradeType;

    static constexpr float kShowTime = 0.2f;  // fade and scale in, and out again

    Engine::Ref<Engine::Image> background;        // the dimmed screen behind the panel
    Engine::Ref<Engine::GameObject> menuTransform;  // the panel that scales in and out
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::Button> closeButton;
    // The capacity row.
    Engine::Ref<Engine::Text> capacityGradeText;
    Engine::Ref<Engine::Text> capacityPriceText;
    Engine::Ref<Engine::Text> capacityPercentText;
    Engine::Ref<Engine::Button> capacityBuyButton;
    Engine::Ref<Engine::GameObject> capacityCheckMark;
    // The gain-interval row.
    Engine::Ref<Engine::Text> gainTimeGradeText;
    Engine::Ref<Engine::Text> gainTimePriceText;
    Engine::Ref<Engine::Text> gainTimePercentText;
    Engine::Ref<Engine::Button> gainTimeBuyButton;
    Engine::Ref<Engine::GameObject> gainTimeCheckMark;
    Engine::Color unavailablePriceColor{0.85f, 0.3f, 0.3f, 1};
    Engine::Color disabledButtonColor{0.6f, 0.6f, 0.6f, 1};

    float backgroundAlpha = 0;
    Engine::Vector3 menuScale{1};
    bool isInitialized = false;

    // A row as the player reads it.
    struct RowState {
        bool maxed = false;
        bool canBuy = false;
        int64_t price = 0;  // scaled to the store, as shown and charged
        int grade = 0;      // the generator's grade on this track
    };

    bool IsShown() const { return isInitialized && !hiding_; }
    Gameplay::StockObject* CurrentStockObject() const { return currentStock_.get(); }
    // Opens over `stock`: stops the player, prices both rows, fades and scales in.
    void Show(Gameplay::StockObject& stock);
    // Lets the player move again, fades and scales out, then destroys the menu.
    void Hide();
    void UpdatePricesAvailability();
    RowState Row(UpgradeType type) const;
    // The row's buy button: buys the next grade when the wallet can pay it.
    void Click(UpgradeType type);

    void Awake() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<StockUpgradesMenu>& f);

private:
    struct MenuRow {
        UpgradeType type = UpgradeType::StockMaxMoney;
        Engine::Ref<Engine::Text> gradeText;
        Engine::Ref<Engine::Text> priceText;
        Engine::Ref<Engine::Text> percentText;
        Engine::Ref<Engine::Button> buyButton;
        Engine::Ref<Engine::GameObject> checkMark;
        Engine::Color defaultPriceColor{1, 1, 1, 1};
        Engine::Color defaultButtonColor{1, 1, 1, 1};
        int64_t price = 0;
        bool maxed = false;
    };

    MenuRow* RowOf(UpgradeType type);
    const MenuRow* RowOf(UpgradeType type) const;
    int GradeOf(UpgradeType type) const;
    bool CanBuy(const MenuRow& row) const;
    void SetCost(MenuRow& row);
    void SetPriceAvailability(MenuRow& row);
    void Refresh(MenuRow& row);
    // The one purchase step of a row: spends the price and raises the grade.
    static bool PurchaseStockGrade(Gameplay::StockObject& stock, UpgradeType type);

    MenuRow rows_[2];
    Engine::Ref<Gameplay::StockObject> currentStock_;
    bool hiding_ = false;
    bool movementStopped_ = false;
};

} // namespace Brindlex::UI
