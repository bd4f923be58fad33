#pragma once
// A money generator on the store floor. Once built it makes one bill's worth of
// money every gain interval, piles the bills on its drop points, shows its money
// against its capacity on a floating label, and stops with a "full" sign when it
// reaches its capacity. Walking into its zone hands the money over: into the
// wallet (bills fly away) or, with the carried bill stack on, bill by bill onto
// the player's pile. Its two upgrade tracks (capacity, gain interval) are saved by
// the object's name; the money it holds is not saved.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"
#include "progression/UpgradeType.h"

namespace Engine {
class WorldLabel;
}
namespace Brindlex::Settings {
class LevelUpgrades;
}

namespace Brindlex::Gameplay {

class StockObject : public Engine::Component {
public:
    using UpgradeType = System::Progression::UpgradeType;

    static constexpr float kBuildGrowTime = 0.7f;      // seconds from scale 0 to the object's own scale
    static constexpr float kLabelCountTime = 0.3f;     // seconds the label counts after a new bill
    static constexpr float kFullSignShowTime = 0.3f;
    static constexpr float kFullSignHideTime = 0.2f;
    static constexpr float kCashSoundInterval = 2.0f;  // the till rings at most once per this many seconds
    static constexpr float kFallbackGainTime = 1.0f;   // used when the catalogue's gain time is not above 0
    static constexpr const char* kFullTextKey = "Stock.Full";
    static constexpr const char* kFullTextFallback = "FULL";

    Engine::Ref<Engine::GameObject> moneySpawnPoint;      // where each new bill appears
    Engine::Ref<Engine::WorldLabel> labelText;            // "money/capacity", or the full text
    Engine::Ref<Engine::GameObject> moneyDropPointsRoot;  // children = where bills lie, in fill order
    Engine::Ref<Engine::GameObject> moneyRoot;            // parent of the stock's bills
    Engine::Ref<Engine::GameObject> fullLabel;            // the "full" sign
    bool playerIsInRange = false;
    int64_t capacity = 0;       // most money held: the scaled value of the capacity grade
    float moneyGainTime = 0;    // seconds per bill: the value of the gain-time grade
    float cooldown = 0;         // seconds to the next bill; 0 = idle
    int64_t money = 0;          // held now
    bool isCollectingMoney = false;
    std::string tweenID;        // names the label's counting tween
    std::vector<Engine::Ref<Engine::GameObject>> flyingMoney;  // bills on their way to a drop point
    std::vector<Engine::Ref<Engine::GameObject>> moneyStack;   // bills lying on drop points, in order
    Engine::Vector3 labelScale{1};  // the full sign's authored scale
    int objectsPerTick = 1;         // bills sent to the wallet per physics step while handing over
    float lastSfxTime = -std::numeric_limits<float>::infinity();

    // What the generators of a world plug into. Seam "HUD popups": the money popup
    // (position over the pile, amount handed over); nothing is shown until it exists.
    // Seam "localization": key -> text; the full text falls back to kFullTextFallback.
    struct Plugs {
        std::function<void(const Engine::Vector3&, int64_t)> showMoneyCollectPopUp;
        std::function<std::string(const std::string&)> getTranslation;
    };
    static Plugs& PlugsOf(Engine::World& world);

    int CapacityGrade() const { return capacityGrade_; }
    int MoneyGainTimeGrade() const { return moneyGainTimeGrade_; }
    bool IsFullyGraded() const { return isFullyGraded_; }
    // Bills are in flight to the drop points (or, during a hand-over, on their way out).
    bool IsBusy() const;
    // What the label reads now.
    const std::string& LabelString() const { return labelString_; }
    bool FullSignShown() const { return fullSignShown_; }
    // Every bill's worth this stock has made since it started (for the run books).
    int64_t MoneyProduced() const { return produced_; }

    // Capacity and interval from the grades; when loading, the grades come from the save first.
    void SetStats(bool loadFromProgress);
    // One grade up on StockMaxMoney or StockMoneyGainTime, saved at once. Any other
    // type is a programming error: ArgumentError, and nothing changes.
    void IncrementGrade(UpgradeType type);

    // The zone: a trigger collider on this object notices the player character.
    // The stock's own trigger volume is its PlayerZone (added when the scene has none).
    void OnPlayerEnter();
    void OnPlayerExit();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<StockObject>& f);

private:
    const Settings::LevelUpgrades* Upgrades() const;
    bool RoundInProgress() const;
    void PlayBuildAnimation();
    void AddOneBill();
    Engine::GameObject* CreateBill(const Engine::Vector3& position);
    void OnBillLanded(Engine::Ref<Engine::GameObject> bill, bool hasPlace);
    void ShowFullSign();
    void HideFullSign();
    void WriteLabel();
    void SetLabelValue(int64_t value);
    void CountLabel(int64_t from, int64_t to, float duration);
    void StopLabelCount();
    void LandFlyingMoney();
    Engine::Vector3 PileCentre() const;
    void PruneMoneyStack();
    bool MoneyStackEmpty() const { return moneyStack.empty(); }
    Engine::Sequence HandOver();

    int capacityGrade_ = 0;
    int moneyGainTimeGrade_ = 0;
    bool isFullyGraded_ = false;
    bool fullSignShown_ = false;
    bool sendingToWallet_ = false;  // the physics steps are emptying moneyStack toward the wallet
    int64_t produced_ = 0;
    int64_t labelValue_ = 0;
    std::string labelString_;
    Engine::Ref<Engine::GameObject> flyTarget_;
    Engine::EventToken roundToken_ = 0;
};

} // namespace Brindlex::Gameplay
