#pragma once
// One upgrade row of a menu: the grade it stands at (a number and a row of pips),
// the price of the next grade in the wallet's currency, a video badge when the
// next grade is offered for a rewarded video, and a check mark once it is maxed.
// Every price and decision comes from the one purchase path (PurchaseUpgrade):
// SetCost asks its query, Click runs it, so a price shown is the price charged.
//
// A row is greyed (price in unavailablePriceColor, button disabled) while it
// cannot be bought. The offline-earnings rows stay greyed while the store earns
// nothing offline.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/PurchaseQuote.h"
#include "progression/PurchaseUpgrade.h"
#include "progression/UpgradeType.h"

namespace Brindlex::UI {

class UpgradeButton : public Engine::Component {
public:
    using UpgradeType = System::Progression::UpgradeType;

    static constexpr float BASE_PITCH = 1.0f;
    static constexpr float TIME_TO_RESET_PITCH = 2.0f;
    static constexpr int kMaxPips = 10;  // longer ladders show the number alone

    // --- scene settings ---
    UpgradeType type = UpgradeType::Cashier;
    // (written "upgradeType" in content files: "type" there names the component)
    Engine::Ref<Engine::GameObject> rootButton;  // the whole row (this object when unset)
    Engine::Ref<Engine::Text> gradeText;
    Engine::Ref<Engine::Text> priceText;
    Engine::Ref<Engine::Image> moneyIcon;
    Engine::Color unavailablePriceColor{0.55f, 0.55f, 0.55f, 1};
    Engine::Color disabledButtonColor{0.72f, 0.72f, 0.72f, 1};
    Engine::Color rvButtonColor{0.62f, 0.38f, 0.93f, 1};
    Engine::Ref<Engine::GameObject> checkMark;
    Engine::Ref<Engine::GameObject> rvIcon;
    Engine::Ref<Engine::GameObject> shineIcon;
    bool forcedRV = false;                          // always needs a video, and costs half
    Engine::Ref<Engine::Text> nextLevelPercentageTxt;  // optional
    int32_t assistantGradeIndex = 0;                // Assistants: which assistant (1-based)
    Engine::Ref<Engine::Button> buttonComponent;    // the buy button (the one on this object or below when unset)
    Engine::Ref<Engine::GameObject> gradePips;      // optional: its children become one pip per grade
    Engine::Color pipOnColor{0.22f, 0.74f, 0.36f, 1};
    Engine::Color pipOffColor{0.84f, 0.84f, 0.86f, 1};
    std::string goldSprite = "textures/ui/circle.png";       // the icon of a price in gold bars
    Engine::Color goldIconColor{1.0f, 0.8f, 0.2f, 1};
    // StockMaxMoney, StockMoneyGainTime: the object name of the generator being upgraded
    // (set by the generator's own menu).
    std::string stockName;

    // --- state, recomputed by SetCost ---
    int64_t price = 0;  // as shown and charged
    bool upgradeIsMaxed = false;
    bool isRV = false;
    bool isBuyByHardCurrency = false;
    bool hidden = false;  // the row is not offered at all (a switched-off feature, a missing price)

    UpgradeType Type() const { return type; }
    bool CanBuy() const;
    // The row is on offer: not hidden by a rule here nor by its menu.
    bool Offered() const;
    bool CanBuyByGold() const;
    // The grade shown (the generator's for stock types, 0/1 for a single purchase).
    int CurrentGrade() const;
    // Bought grades out of all, for the pips (0 when the ladder is unknown).
    int TotalGrades() const;

    void Click();
    void SetCost();
    void SetPriceAvailability();
    virtual void Refresh();
    virtual void Buy();
    void ForceModifyAssistantGradeIndex(int index) { assistantGradeIndex = index; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<UpgradeButton>& f);

private:
    System::Progression::PurchaseUpgrade MakePurchase() const;
    bool OfflineEarningsOff() const;
    void SetPercentage();
    void ShowPips(int grade, int total);
    void AfterPurchase();

    System::Progression::PurchaseQuote quote_;
    Engine::Color defaultPriceColor_{1, 1, 1, 1};
    Engine::Color defaultButtonColor_{1, 1, 1, 1};
    std::string moneySprite_;
    Engine::Color moneyIconColor_{1, 1, 1, 1};
    Engine::EventToken clickToken_ = 0;
};

} // namespace Brindlex::UI
