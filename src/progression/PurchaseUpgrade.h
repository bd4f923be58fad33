#pragma once
// Buying the next grade of an upgrade: with money, with gold bars (the last
// assistant in the map mode), or for a rewarded video. The query prices it as the
// upgrade buttons show it: the next rung of the catalogue, scaled to the store
// (bag capacity and take time are not), halved for a row that always needs a
// video. Running it pays, raises the saved grade (one write of the progress file,
// which carries the spent balance too), tells the owners of the upgrade's effect
// (PurchaseServices::onUpgradeBought) and plays the purchase sound and haptic.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "progression/Purchase.h"
#include "progression/UpgradeType.h"

namespace Brindlex::System::Progression {

class PlayerProgressManager;

class PurchaseUpgrade final : public Purchase {
public:
    struct Options {
        int assistantGrade = 0;  // Assistants: which assistant (1-based)
        std::string stockName;   // StockMaxMoney, StockMoneyGainTime: the generator's object name
        bool forcedRV = false;   // the row always needs a video and costs half
        // Where the carried bills drop when the carried stack shows the balance (the station's target).
        Engine::Ref<Engine::GameObject> moneyDropTarget;
    };

    PurchaseUpgrade(Engine::World& world, UpgradeType type, Options options);
    PurchaseUpgrade(Engine::World& world, UpgradeType type) : PurchaseUpgrade(world, type, Options{}) {}

    PurchaseQuote Query() const override;
    UpgradeType type() const { return type_; }
    // The grade a purchase now would reach (the assistant's number for Assistants).
    int NextGrade() const;

protected:
    void Apply(const PurchaseQuote& quote) override;
    void Report(const PurchaseQuote& quote) override;
    std::string VideoPlacement() const override { return "RV" + UpgradeTypeName(type_) + "Upgrade"; }
    std::unique_ptr<Purchase> Clone() const override { return std::make_unique<PurchaseUpgrade>(*this); }

private:
    // The current grade as the ladder reads it (the generator's for stock types).
    int CurrentGrade() const;

    UpgradeType type_;
    Options options_;
    Engine::Ref<PlayerProgressManager> manager_;
};

} // namespace Brindlex::System::Progression
