#pragma once
// Owner of the saved progress: loads "/progress.json" from the data folder when
// it starts (upgrading files of older builds, recovering damaged ones), and
// writes the whole progress back whenever a caller changes it.
//
// Balances use "save soon": at most one write per second, measured in unscaled
// time so an open ad (time scale 0) does not hold it back. A pending write goes
// out at once on pause, focus loss, quit, scene change and when the manager
// goes away. Everything else is written at once ("save now").
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "progression/LevelUpgrades.h"
#include "progression/PlayerProgress.h"
#include "progression/ProgressFile.h"
#include "progression/UpgradeType.h"
#include "progression/ValueGrade.h"

namespace Brindlex::System::Progression {

class PlayerProgressManager : public Utilities::Singleton<PlayerProgressManager> {
public:
    static constexpr float timeBetweenSaves = 1.0f;
    static constexpr int kMaxAreas = 6;

    // How the last start-up found its progress (the log says the same).
    // KeptWithoutPreferences: the file read well but the preferences had lost the
    // mark of this build's saves; the file is kept, the preferences rebuilt.
    enum class StartupPath { NotStarted, NoFile, Loaded, KeptWithoutPreferences, RestoredBackup, FreshAfterMalformed };

    // Change notifications of the experience state; listeners add and remove themselves.
    Engine::Event<> On_XP_Change;
    Engine::Event<> On_XP_LEVEL_CHANGE;
    Engine::Event<> On_XP_LEVEL_UP;
    bool blockXpAddition = false;
    bool isFirstLaunch = true;
    bool forceSpawnInMap = false;
    float lastSavedTime = -1e9f;  // unscaled seconds when the pending deferred save was requested

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    PlayerProgress& progress() { return progress_; }
    const PlayerProgress& progress() const { return progress_; }
    const std::filesystem::path& filePath() const { return file_.file(); }
    StartupPath startupPath() const { return startupPath_; }
    int writeCount() const { return file_.writeCount(); }
    bool savePending() const { return savePending_; }

    // The store's upgrade table. Set by the loaded Level; until then the
    // table of the current store is loaded from Settings/LevelUpgrades/Level<n>.
    void SetLevelUpgrades(std::shared_ptr<const Settings::LevelUpgrades> upgrades) { levelUpgrades_ = std::move(upgrades); }
    const Settings::LevelUpgrades* LevelUpgrades();

    // The settings' reset button: without a progress file it does nothing
    // (false). Otherwise the file goes (kept aside as "progress.json.reset-<n>",
    // so a reset by mistake can still be undone by hand), the preference store
    // is cleared and the game quits; nothing more is saved in this run.
    bool ResetProgress();
    bool resetDone() const { return resetDone_; }

    // --- saving ---
    bool SaveNow();
    void SaveSoon();
    // Writes a pending deferred save now (no-op without one).
    void FlushPendingSave();

    // --- wallets and desk ---
    int64_t Money() const { return progress_.Money; }
    void SaveMoney(int64_t money);
    int64_t GoldBars() const { return progress_.GoldBars; }
    void SaveGoldbars(int64_t goldbars);
    int64_t CashboxMoney() { return level().CashboxMoney; }
    void SaveCashboxMoney(int64_t money);
    bool CashierBought() { return level().CashierBought; }
    void BuyCashier();

    // --- upgrades ---
    // ArgumentError (out of range, "type") for types without a single stored grade.
    int GetGradeOfUpgradeType(UpgradeType type);
    // ArgumentError (out of range, "upgradeType") for Cashier and unknown types.
    void SetGrade(UpgradeType type, int grade);
    bool IsZeroGrade(UpgradeType type);
    float GetGradeValue(UpgradeType type);
    int GetGradePrice(UpgradeType type);
    ValueGrade GetGradeValueGrade(UpgradeType type, int grade);
    bool UpgradeIsMaxed(UpgradeType type);
    int GetRacksGrade();
    std::vector<int32_t> GetAssistantsGrades();
    bool IsAssistantBought(int grade);
    // After a generator's grades changed (its object name and its two grades).
    void SaveStockObjectGrades(const std::string& stockName, int maxMoneyGrade, int moneyGainTimeGrade);
    std::vector<StockGrades>& GetStockGradesArray() { return level().StockGradesState; }

    // --- building and store state ---
    std::vector<std::string>& GetBuiltObjectsNameArray() { return level().BuiltObjects; }
    std::vector<BuildState>& GetBuildsStateArray() { return level().BuildsState; }
    std::vector<RackState>& GetRacksStateArray() { return level().RacksItemsState; }
    std::vector<std::string>& GetCollectedMoneyHeapsNameArray() { return level().CollectedMoneyHeaps; }
    std::vector<std::string>& GetBuiltObjectsNameArrayMetaCheck(bool isConnectedToLevel);
    std::vector<BuildState>& GetBuildsStateArrayMetaCheck(bool isConnectedToLevel);
    void AddBuiltObjectName(const std::string& name, bool isConnectedToLevel = true);
    void ReplaceBuiltObjectsArray(std::vector<std::string> names);
    void ReplaceBuiltObjectsArray(std::vector<std::string> names, bool isConnectedToLevel);
    void ReplaceBuildsStateArray(std::vector<BuildState> states);
    void ReplaceBuildsStateArray(std::vector<BuildState> states, bool isConnectedToLevel);
    void ReplaceRacksItemsStateArray(std::vector<RackState> states);
    void AddCollectedMoneyHeapName(const std::string& name);
    // The current local time as "MM/dd/yyyy HH:mm:ss"; not saved by itself.
    void SetSaleCooldown();
    std::optional<std::string> GetSaleCooldown() { return level().SaleCooldown; }

    // --- overworld ---
    int GetUnlockedShops() const { return progress_.UnlockedShops; }
    void SetUnlockedShops(int shops);
    Engine::Vector3 LastPositionInOverworld() const { return progress_.LastPositionInOverworld; }
    void SaveLastPositionInOverworld(const Engine::Vector3& position);
    void ForceSaveOverworldUnlockShop() { SaveNow(); }
    int GetCurrentLevel() const { return currentLevel_; }

    // --- experience ---
    void AddXP_POINTS(int value);
    int XP_POINTS() const { return progress_.XP_POINTS; }
    int GetLevelFromXP_POINTS() const { return progress_.XP_LEVEL_CURRENT; }
    int XP_LEVEL_OLD() const { return progress_.XP_LEVEL_OLD; }
    void SaveXP_LEVEL_OLD(int level);
    int GetNextMilestonePoints() const { return GetXP_MILESTONE(progress_.XP_LEVEL_CURRENT, false); }
    int GetPastMilestonePoints() const { return GetXP_MILESTONE(progress_.XP_LEVEL_CURRENT - 1, true); }
    int GetXP_MILESTONE(int xp_level, bool isOldMilestone) const;
    int GetLastXPAdded() const { return progress_.XP_LAST_AMOUNT_ADDED; }
    int64_t GetLastMoneyReward() const { return progress_.LastMoneyReward; }
    int64_t GetLastGoldReward() const { return progress_.LastGoldReward; }

    // "MM/dd/yyyy HH:mm:ss" of a local time in seconds since the epoch.
    static std::string FormatSaleTime(int64_t localSeconds);


private:
    void load();
    void startFresh();
    void clearPreferences();
    void migrateToMetaLayer();
    LevelProgress& level() { return progress_.Level(currentLevel_); }
    int storedGrade(UpgradeType type);
    ValueGrade rungAtStoredGrade(UpgradeType type);
    double unscaledNow() const;

    PlayerProgress progress_;
    ProgressFile file_;
    int currentLevel_ = 0;
    StartupPath startupPath_ = StartupPath::NotStarted;
    bool prefsCleared_ = false;
    bool resetDone_ = false;
    bool fromBeforeMap_ = false;  // the loaded save was written by a build without the map
    bool savePending_ = false;
    double saveDue_ = 0;
    std::shared_ptr<const Settings::LevelUpgrades> levelUpgrades_;
    bool levelUpgradesLoadTried_ = false;
    Engine::EventToken sceneLoadedToken_ = 0;
    Engine::EventToken sceneUnloadedToken_ = 0;
    Engine::SequenceHandle unblockXp_;
};

} // namespace Brindlex::System::Progression
