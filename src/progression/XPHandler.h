#pragma once
// Experience awards and the limited 2x multiplier. One handler for the whole run
// (kept across scene loads): it turns building, serving, collecting the desk's
// cash and stocking into points for the progress manager, keeps the bulk
// counters and the multiplier's dates in the preference store, and plugs itself
// into the seams the store leaves for it (served shoppers, paid builds, placed
// goods, the experience ladder).
//
// Awards count only in the experience cohorts (remote `Meta` or `MetaNoGoldBars`);
// the progress manager ignores them otherwise.
#include <cstdint>
#include <string>

#include "frame/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Sequence.h"
#include "progression/XPMultiplierDates.h"
#include "store/BuildableType.h"

namespace Brindlex::System::Progression {

class XPHandler : public Brindlex::Utilities::Singleton<XPHandler> {
public:
    static constexpr float LIMITED_MULTIPLIER_DURATION_HOURS = 0.5f;
    static constexpr float LIMITED_MULTIPLIER_COOLDOWN_HOURS = 4.0f;
    // Shoppers served since the desk's cash was last collected; kept in the
    // preferences too, so a restart before collecting loses none of them.
    static constexpr const char* kCashStackCountKey = "CASH_STACK_COUNT";
    // The multiplier offer is shown from this experience level up.
    static constexpr int kMultiplierFromLevel = 5;

    int32_t cashStackCount = 0;
    int32_t currentCollectedMoneyCount = 0;
    int32_t currentFashionItemsPlacedCount = 0;
    bool IsXPMultiplierButtonActivated = false;
    int32_t LimitedMultiplier = 1;
    bool TimeTick = false;
    bool isLoadedXPTimerData = false;
    bool IgnoreUpdateMultiplierButton = false;
    bool isUserNewToMeta = false;

    // --- awards ---
    void BuildableObjectComplete(Gameplay::BuildableType type, int64_t price);
    void StatueBuildComplete(int xpToAdd);
    void CustomerServiced(bool isVip);
    void CollectMoneyFromCustomers();
    void FashionItemPlaced();

    // --- multiplier ---
    void IncreaseLimitedMultiplier();
    // The multiplier button: a rewarded video "IncreaseXPMultiplier"; watched -> 2x.
    void TryIncreaseXPMultiplier();
    const XPMultiplierDates& Dates() const { return dates_; }
    // The running multiplier's timer label text at `nowLocal`.
    std::string TimerString(int64_t nowLocal) const;
    // The once-a-second update (public for tests that step the wall clock).
    void UpdateMultiplierState();

    void SetUserWithMeta();
    bool IsNewToMetaUser() const { return isUserNewToMeta; }

    // What experience a base amount is worth now: amount x stores owned x multiplier.
    int64_t Scaled(int64_t amount) const;

    // The experience level's area unlock: opens the n-th area of the store (by
    // name order, 1-based) as if it had been paid; false when there is none left.
    static bool UnlockStoreArea(Engine::World& world, int areaNumber);
    // That area exists in the store and is not open yet.
    static bool CanUnlockStoreArea(Engine::World& world, int areaNumber);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Fields(Engine::FieldList<XPHandler>& f) { Singleton::Fields(f); }

private:
    void PlugSeams();
    void LoadCounters();
    void OnRemoteSettingsLoaded();
    void SaveDates();
    Engine::Sequence ButtonCheck();
    void Award(int64_t amount);

    XPMultiplierDates dates_;
    Engine::EventToken buildPaidToken_ = 0;
    Engine::EventToken remoteToken_ = 0;
    bool remoteSubscribed_ = false;
    bool ticking_ = false;
    bool pluggedStatue_ = false;       // this handler answers the map's statue awards
    bool pluggedUserWithMeta_ = false;  // ... and its first-visit mark
    float secondTimer_ = 0;
};

} // namespace Brindlex::System::Progression
