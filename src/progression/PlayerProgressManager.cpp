/*
 * Owns the player's saved progress: it loads or recovers the file at start-up, hands out and
 * changes the values, and writes them back. Changes go straight into the progress in memory and
 * then take one of two roads: SaveNow writes at once, while SaveSoon marks a save that Update, a
 * scene change, a pause or the shutdown carries out. Each write holds the whole progress, so a
 * direct save also carries whatever was waiting. The preference store is saved apart from the
 * file, and several steps depend on which of the two reaches the disk first. Upgrade reads combine
 * a stored grade with a ladder table.
 */
#include "progression/PlayerProgressManager.h"

#include <algorithm>
#include <chrono>
#include <cctype>

#include <fmt/format.h>

#include "frame/LevelsSettings.h"
#include "platform/core/Content.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/WallClock.h"
#include "progression/ArgumentError.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerPrefsHolder.h"
#include "progression/PlayerPrefsKeys.h"
#include "progression/UpgradesSettings.h"
#include "services/RemoteConfigLoader.h"

namespace Brindlex::System::Progression {

BOUTIQUE_COMPONENT(PlayerProgressManager)

using Engine::Log;

namespace {

// Names of scene objects are matched ignoring letter case.
bool sameName(const std::string& a, const std::string& b) {
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has. The casts are needed because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool containsName(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, name); });
}

Engine::PreferenceStore& prefs() { return Engine::PreferenceStore::Get(); }

void savePrefs() {
    if (!prefs().Save()) Log::error("The preference store could not be saved");
}

} // namespace

// ---------------------------------------------------------------- start-up

void PlayerProgressManager::Awake() {
    // A copy that is refused registration loads nothing and adds no listeners, so it can neither
    // read nor write the file.
    if (!RegisterInstance()) return;
    load();
    auto& scenes = world().scenes();
    // The listeners test this reference before use, so a scene event arriving after the manager is
    // gone does nothing.
    Engine::Ref<PlayerProgressManager> self(this);
    sceneLoadedToken_ = scenes.sceneLoaded.add([self](Engine::Scene*) {
        if (self) self->FlushPendingSave();
    });
    sceneUnloadedToken_ = scenes.sceneUnloaded.add([self](Engine::Scene*) {
        if (self) self->FlushPendingSave();
    });
}

// Also sets isFirstLaunch, which keeps migrateToMetaLayer from treating a new player as an earlier
// one.
void PlayerProgressManager::startFresh() {
    isFirstLaunch = true;
    progress_ = PlayerProgress::CreateNew();
    // The mark goes to disk before the file it vouches for: a kill between the
    // two leaves the mark without a file, which the next start reads as the
    // first launch it was. (A file without its mark is kept as well, see load.)
    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::ResetProgress, 1);
    savePrefs();
    SaveNow();
}

// Deletes every preference, not only the enumerated ones. prefsCleared_ tells the end of load()
// that the start-up defaults may have to be written again.
void PlayerProgressManager::clearPreferences() {
    prefs().DeleteAll();
    prefsCleared_ = true;
}

// Tries the progress file, then its backup, then a fresh start, and records the outcome in
// startupPath_. The current level is read only after that choice, because a fresh start after an
// unusable file clears the preferences, and the level with them.
void PlayerProgressManager::load() {
    Log::info("load progress");
    file_ = ProgressFile(Engine::DataFolder::File("/progress.json"));
    // Whether the bootstrap has already written the start-up defaults: a clear
    // below must then put them back, or they stay missing for this session.
    const bool keysInitialised = PlayerPrefsHolder::HasKey(PlayerPrefsType::TutorialComplete);
    prefsCleared_ = false;
    fromBeforeMap_ = false;

    if (file_.Exists()) {
        isFirstLaunch = false;
        auto read = file_.Read();
        if (read.progress) {
            progress_ = std::move(*read.progress);
            fromBeforeMap_ = read.fromBeforeMap;
            startupPath_ = StartupPath::Loaded;
            // An absent key reads as 0 and InitializeKeys writes 0, so this one test covers both a
            // lost preference file and one just rebuilt by the bootstrap.
            if (PlayerPrefsHolder::GetIntKey(PlayerPrefsType::ResetProgress) < 1) {
                // The mark is missing although the progress reads well: the
                // preference file was damaged, emptied or deleted, or a first
                // launch was killed before writing it. Progress is never thrown
                // away for that; only the preferences start from their defaults.
                Log::warn("Progress file {} kept: the preferences had no \"{}\" (damaged, deleted or never written); "
                          "preferences rebuilt with their defaults",
                          file_.file().string(), PlayerPrefsHolder::KeyText(PlayerPrefsType::ResetProgress));
                // With the mark written, the next start takes the plain Loaded path.
                PlayerPrefsHolder::SetIntKey(PlayerPrefsType::ResetProgress, 1);
                savePrefs();
                startupPath_ = StartupPath::KeptWithoutPreferences;
            }
        } else {
            // The move comes before any save, so that neither the restored nor the fresh progress
            // is written over the unreadable file. A failed move is only logged and recovery goes
            // on.
            auto aside = file_.MoveAside();
            Log::error("Progress file {} is unreadable ({}); moved aside to {}", file_.file().string(), read.error,
                       aside ? aside->string() : std::string("(could not move)"));
            auto backup = file_.ReadBackup();
            if (backup.progress) {
                progress_ = std::move(*backup.progress);
                // The flag comes with the backup, so a backup from before the map is still moved
                // onto it below.
                fromBeforeMap_ = backup.fromBeforeMap;
                if (PlayerPrefsHolder::GetIntKey(PlayerPrefsType::ResetProgress) < 1) {
                    PlayerPrefsHolder::SetIntKey(PlayerPrefsType::ResetProgress, 1);
                    savePrefs();
                }
                // Writes the restored progress as the main file at once; without it the next start
                // would find no file and discard the backup.
                SaveNow();
                Log::warn("Progress restored from the backup {}", file_.backupFile().string());
                startupPath_ = StartupPath::RestoredBackup;
            } else {
                Log::error("No usable backup ({}); starting with fresh progress", backup.error);
                file_.DiscardBackup();
                clearPreferences();
                startFresh();
                startupPath_ = StartupPath::FreshAfterMalformed;
            }
        }
        Log::info("LEVELS LENGTH {0}", progress_.LevelsProgress.size());
    } else {
        // A backup without its file belongs to progress the player reset.
        file_.DiscardBackup();
        startFresh();
        startupPath_ = StartupPath::NoFile;
    }
    // Only the fresh start after an unusable file sets prefsCleared_. InitializeKeys fills absent
    // keys alone, so the Level and sound defaults come back while the mark from startFresh stays
    // at 1.
    if (prefsCleared_ && keysInitialised) {
        PlayerPrefsHolder::InitializeKeys();
        PlayerPrefsHolder::SetIntKey(PlayerPrefsType::ResetProgress, 1);
        savePrefs();
    }

    // A negative stored level reads as store 0.
    currentLevel_ = std::max(0, PlayerPrefsHolder::GetIntKey(PlayerPrefsType::Level));
    // A Level preference ahead of the file (a store added by a newer build) gets its entry.
    progress_.Level(currentLevel_);
    // A start over after an unusable file ends here: there is no earlier
    // player to move onto the map, and nothing to tell the map layer yet.
    if (startupPath_ == StartupPath::FreshAfterMalformed) return;
    // A first launch comes through here too; isFirstLaunch then sends it to the SetUserWithMeta
    // branch.
    migrateToMetaLayer();
}

// All four conditions must hold for the move. Map mode has to read as off, which is its answer
// until the remote settings load unless a hook replaces it. Anyone who is not moved is reported to
// the map layer through SetUserWithMeta instead.
void PlayerProgressManager::migrateToMetaLayer() {
    // Only a save written before the map existed is moved onto it, and only
    // once: the move saves the file with the map's members, so neither a plain
    // relaunch nor a later save ever goes through it again.
    if (fromBeforeMap_ && MetaLayerHooks::Of(world()).IsUserNewToMeta() && !isFirstLaunch && !MetaLayerHooks::Of(world()).IsMetaOn()) {
        if (currentLevel_ < 1) {
            // SetUnlockedAreasCountInLevel ignores counts above its own limit, so kMaxAreas must
            // not exceed kMaxAreasInLevel or this write is silently dropped.
            PlayerPrefsHolder::SetUnlockedAreasCountInLevel(0, kMaxAreas);
            Log::info("Spawn normally in level 1");
        } else {
            forceSpawnInMap = true;
            Log::info("user was above level 1 - spawn in map");
            // A saved level index of 8 becomes 5: stores 0 to 4 then get all their areas and
            // UnlockedShops becomes 6. Index 3 stays as it is, completes stores 0 to 2 and gives 4
            // shops.
            if (currentLevel_ > 5) {
                Log::info("user was above level 6, push him back to level index 5");
                currentLevel_ = 5;
                PlayerPrefsHolder::SetIntKey(PlayerPrefsType::Level, 5);
            }
            for (int i = 0; i < currentLevel_; ++i) PlayerPrefsHolder::SetUnlockedAreasCountInLevel(i, kMaxAreas);
            progress_.UnlockedShops = currentLevel_ + 1;
        }
        // The map places the moved player's stores when it next opens, in this
        // session or a later one.
        prefs().SetInt(PlayerPrefsKeys::kMovedOntoMapPending, 1);
        // The preferences first: the saved file is what marks the move as done,
        // so a kill in between only repeats the same move at the next start.
        savePrefs();
        // Cleared before the save so that the running session also counts the move as done.
        fromBeforeMap_ = false;
        SaveNow();
        return;
    }
    MetaLayerHooks::Of(world()).SetUserWithMeta();
}

// Loads the store's table on first use and keeps it, chosen by the level current at that moment.
// The tried flag stops a failed load from being repeated on each call, so callers must be ready
// for null.
const Settings::LevelUpgrades* PlayerProgressManager::LevelUpgrades() {
    if (!levelUpgrades_ && !levelUpgradesLoadTried_) {
        levelUpgradesLoadTried_ = true;
        int index = currentLevel_;
        // The rotation maps a level index to the table it uses; without settings the index is used
        // directly. Table names are 1-based, so index 0 reads Level1.
        if (auto* levels = Settings::LevelsSettings::Instance()) index = levels->IndexInRotation(currentLevel_);
        levelUpgrades_ = Engine::Resources::LoadRecord<Settings::LevelUpgrades>("Settings/LevelUpgrades/Level" + std::to_string(index + 1));
        // A store without a usable table of its own falls back to the first store's.
        if (!levelUpgrades_) levelUpgrades_ = Settings::LevelUpgrades::Load("Settings/LevelUpgrades/Level1");
    }
    return levelUpgrades_.get();
}

// ---------------------------------------------------------------- saving

double PlayerProgressManager::unscaledNow() const { return world().time().unscaledTime; }

// Returns false without writing once the player has reset, and otherwise passes on the result of
// the write.
bool PlayerProgressManager::SaveNow() {
    // Everything a pending deferred save would carry is in this write.
    savePending_ = false;
    if (resetDone_) return false;  // the player reset: the next start begins afresh
    return file_.Write(progress_);
}

// Does nothing and returns false when there is no progress file.
bool PlayerProgressManager::ResetProgress() {
    if (!file_.Exists()) return false;
    // Set before anything is removed: quitting runs OnApplicationQuit and its flush, and a save
    // from there or from a late gameplay call would write the old progress back.
    resetDone_ = true;
    savePending_ = false;
    auto aside = file_.MoveAside("reset");
    file_.DiscardBackup();
    // Clearing the preferences also removes the ResetProgress mark and the Level value, so the
    // next start begins at store 0.
    prefs().DeleteAll();
    savePrefs();
    Log::info("Progress reset by the player; the old file is kept as {}", aside ? aside->string() : std::string("(could not move)"));
    world().Quit();
    return true;
}

// The first change fixes the due time and later ones do not push it back, so steady income cannot
// postpone the save for ever. With a delay of 5 seconds, changes at 100, 102 and 104 all go out in
// the first Update at or after 105.
void PlayerProgressManager::SaveSoon() {
    if (savePending_) return;  // the pending save serialises when it runs, so it carries this change
    savePending_ = true;
    double now = unscaledNow();
    // Unscaled time keeps the countdown running while game time is slowed or stopped.
    saveDue_ = now + timeBetweenSaves;
    lastSavedTime = static_cast<float>(now);
}

// Writes only when a deferred save is waiting, so calling it often costs nothing.
void PlayerProgressManager::FlushPendingSave() {
    if (savePending_) SaveNow();
}

void PlayerProgressManager::Update() {
    if (savePending_ && unscaledNow() >= saveDue_) SaveNow();
}

void PlayerProgressManager::OnDestroy() {
    // Instance() may already be null during shutdown; the manager then still finishes its saving.
    if (Instance() != this && Instance() != nullptr) return;  // a destroyed duplicate owns nothing
    FlushPendingSave();
    // Comes after the pending save so that it covers that write too.
    file_.Flush();
    // The tokens exist only when Awake got past registration and ran load().
    if (startupPath_ != StartupPath::NotStarted) {
        auto& scenes = world().scenes();
        scenes.sceneLoaded.remove(sceneLoadedToken_);
        scenes.sceneUnloaded.remove(sceneUnloadedToken_);
    }
}

void PlayerProgressManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    FlushPendingSave();
    file_.Flush();  // the system may end a program in the background without a word
    // Runs even when no progress was pending, because the PlayerPrefsHolder setters do not save
    // the store themselves.
    savePrefs();
}

void PlayerProgressManager::OnApplicationFocus(bool focused) {
    if (focused) return;
    FlushPendingSave();
    file_.Flush();  // the system may end a program in the background without a word
    savePrefs();
}

void PlayerProgressManager::OnApplicationQuit() {
    // Pending progress first, then the flush, then the preferences: the same order as on pause and
    // loss of focus.
    FlushPendingSave();
    file_.Flush();
    savePrefs();
}

// ---------------------------------------------------------------- wallets

void PlayerProgressManager::SaveMoney(int64_t money) {
    // A negative balance is stored as 0. The wallets use the deferred save, so a burst of changes
    // costs one write.
    progress_.Money = std::max<int64_t>(money, 0);
    SaveSoon();
}

void PlayerProgressManager::SaveGoldbars(int64_t goldbars) {
    progress_.GoldBars = std::max<int64_t>(goldbars, 0);
    SaveSoon();
}

void PlayerProgressManager::SaveCashboxMoney(int64_t money) {
    level().CashboxMoney = std::max<int64_t>(money, 0);
    SaveSoon();
}

// Saved at once, which also writes any wallet change still waiting; a price already taken from
// Money reaches the disk together with the purchase.
void PlayerProgressManager::BuyCashier() {
    level().CashierBought = true;
    SaveNow();
}

// ---------------------------------------------------------------- upgrades

int PlayerProgressManager::GetGradeOfUpgradeType(UpgradeType type) {
    auto& l = level();
    switch (type) {
    case UpgradeType::PlayerBagsCapacity: return progress_.PlayerBagsCapacityGrade;
    case UpgradeType::BagsTakeTime: return progress_.BagsTakeTimeGrade;
    case UpgradeType::RollerSpeed: return progress_.RollerSpeedGrade;
    case UpgradeType::TeleportCooldown: return progress_.TeleportCooldownGrade;
    case UpgradeType::RacksGrade: return l.RacksGrade;
    case UpgradeType::AssistantsSpeed: return l.AssistantsSpeedGrade;
    case UpgradeType::AssistantsBagsCapacity: return l.AssistantsBagsCapacityGrade;
    case UpgradeType::CustomersBags: return l.CustomersBags;
    case UpgradeType::CustomersSpeed: return l.CustomersSpeed;
    case UpgradeType::CustomersCash: return l.CustomersCash;
    case UpgradeType::VIPChance: return l.VIPChance;
    case UpgradeType::VIPCash: return l.VIPCash;
    case UpgradeType::OfflineEarningsIncome: return l.OfflineEarningsIncomes;
    case UpgradeType::OfflineEarningsSpeed: return l.OfflineEarningsSpeed;
    case UpgradeType::OfflineEarningsCapacity: return l.OfflineEarningsCapacity;
    default: throw ArgumentError("type", UpgradeTypeName(type) + " has no single stored grade", true);
    }
}

// Stores the grade as given, without checking it against a ladder; the rung look-ups limit it when
// they read. A type without a grade throws before the save, so nothing is written for it.
void PlayerProgressManager::SetGrade(UpgradeType type, int grade) {
    auto& l = level();
    switch (type) {
    case UpgradeType::Assistants:
        // The list works as a set: buying the same assistant grade twice leaves one entry.
        if (std::find(l.AssistantsGrades.begin(), l.AssistantsGrades.end(), grade) == l.AssistantsGrades.end()) l.AssistantsGrades.push_back(grade);
        break;
    case UpgradeType::StockMaxMoney:
    case UpgradeType::StockMoneyGainTime: break;  // kept per generator (SaveStockObjectGrades)
    case UpgradeType::PlayerBagsCapacity: progress_.PlayerBagsCapacityGrade = grade; break;
    case UpgradeType::BagsTakeTime: progress_.BagsTakeTimeGrade = grade; break;
    case UpgradeType::RollerSpeed: progress_.RollerSpeedGrade = grade; break;
    case UpgradeType::TeleportCooldown: progress_.TeleportCooldownGrade = grade; break;
    case UpgradeType::RacksGrade: l.RacksGrade = grade; break;
    case UpgradeType::AssistantsSpeed: l.AssistantsSpeedGrade = grade; break;
    case UpgradeType::AssistantsBagsCapacity: l.AssistantsBagsCapacityGrade = grade; break;
    case UpgradeType::CustomersBags: l.CustomersBags = grade; break;
    case UpgradeType::CustomersSpeed: l.CustomersSpeed = grade; break;
    case UpgradeType::CustomersCash: l.CustomersCash = grade; break;
    case UpgradeType::VIPChance: l.VIPChance = grade; break;
    case UpgradeType::VIPCash: l.VIPCash = grade; break;
    case UpgradeType::OfflineEarningsIncome: l.OfflineEarningsIncomes = grade; break;
    case UpgradeType::OfflineEarningsSpeed: l.OfflineEarningsSpeed = grade; break;
    case UpgradeType::OfflineEarningsCapacity: l.OfflineEarningsCapacity = grade; break;
    default: throw ArgumentError("upgradeType", UpgradeTypeName(type) + " has no grade to set", true);
    }
    SaveNow();
}

// The listed types answer true without looking at stored data. The first four must be caught here,
// since GetGradeOfUpgradeType throws for them.
bool PlayerProgressManager::IsZeroGrade(UpgradeType type) {
    switch (type) {
    case UpgradeType::Cashier:
    case UpgradeType::Assistants:
    case UpgradeType::StockMaxMoney:
    case UpgradeType::StockMoneyGainTime:
    case UpgradeType::RacksGrade: return true;
    default: return GetGradeOfUpgradeType(type) == 0;
    }
}

// The stored grade as a ladder index: a value a damaged or foreign file put
// out of reach reads as the nearest rung.
int PlayerProgressManager::storedGrade(UpgradeType type) { return std::max(0, GetGradeOfUpgradeType(type)); }

// Finds the ladder rung for the grade the player has. Types without a single stored grade throw in
// storedGrade, before any table is touched. A missing table or an empty global ladder gives a
// default rung.
ValueGrade PlayerProgressManager::rungAtStoredGrade(UpgradeType type) {
    int grade = storedGrade(type);
    if (IsGlobalUpgrade(type)) {
        auto* settings = Settings::UpgradesSettings::Instance();
        if (!settings) {
            Log::error("No UpgradesSettings: {} has no values", UpgradeTypeName(type));
            return {};
        }
        const auto& ladder = settings->Ladder(type);
        if (ladder.empty()) {
            Log::error("The {} ladder is empty", UpgradeTypeName(type));
            return {};
        }
        // A stored grade of 9 on a ladder of 5 rungs reads rung 4, and a stored -2 has already
        // become 0. The stored value itself is not changed.
        return ladder[std::min(static_cast<size_t>(grade), ladder.size() - 1)];
    }
    auto* upgrades = LevelUpgrades();
    if (!upgrades) return {};
    // GetValueGrade applies the same limits to store ladders, so only the global branch has to do
    // it here.
    return upgrades->GetValueGrade(type, grade);
}

float PlayerProgressManager::GetGradeValue(UpgradeType type) { return rungAtStoredGrade(type).value; }
int PlayerProgressManager::GetGradePrice(UpgradeType type) { return rungAtStoredGrade(type).price; }

// Works like rungAtStoredGrade but for a grade the caller names, such as the next one, and so does
// not depend on what the player owns.
ValueGrade PlayerProgressManager::GetGradeValueGrade(UpgradeType type, int grade) {
    if (IsGlobalUpgrade(type)) {
        auto* settings = Settings::UpgradesSettings::Instance();
        if (!settings) {
            Log::error("No UpgradesSettings: {} has no values", UpgradeTypeName(type));
            return {};
        }
        return settings->GetValueGrade(type, grade);
    }
    auto* upgrades = LevelUpgrades();
    if (!upgrades) {
        // Keeps a wrong type an error even when no table could be loaded; only types that do have
        // a ladder get the default rung.
        if (!Settings::LevelUpgrades::HasLadder(type)) throw ArgumentError("type", UpgradeTypeName(type) + " has no ladder in the store's upgrade table");
        return {};
    }
    return upgrades->GetValueGrade(type, grade);
}

// Types tested by their buttons throw. For the others the limit comes from the table, and the two
// kinds of table count differently: 4 rack prices allow grades 0 to 4, while a ladder of 5 rungs
// is finished at grade 4.
bool PlayerProgressManager::UpgradeIsMaxed(UpgradeType type) {
    switch (type) {
    case UpgradeType::Cashier: return level().CashierBought;
    case UpgradeType::Assistants:
    case UpgradeType::StockMaxMoney:
    case UpgradeType::StockMoneyGainTime: throw ArgumentError("type", UpgradeTypeName(type) + " is tested by its button", true);
    case UpgradeType::RacksGrade: {
        auto* upgrades = LevelUpgrades();
        return upgrades && GetRacksGrade() >= upgrades->RacksMaxGrade();
    }
    default: break;
    }
    if (IsGlobalUpgrade(type)) {
        auto* settings = Settings::UpgradesSettings::Instance();
        if (!settings) return true;  // nothing to buy without a table
        return settings->UpgradesIsMaxed(type, GetGradeOfUpgradeType(type));
    }
    int grade = GetGradeOfUpgradeType(type);  // throws for types outside the list
    auto* upgrades = LevelUpgrades();
    return !upgrades || upgrades->UpgradesIsMaxed(type, grade);
}

// Reading also repairs: with 4 rack prices a stored 7 is returned as 4 and written back at once.
// Callers should expect a possible save.
int PlayerProgressManager::GetRacksGrade() {
    auto& l = level();
    auto* upgrades = LevelUpgrades();
    // Without a table the stored grade is its own upper limit, so only a negative one changes. The
    // max with 0 keeps the upper bound from falling below the lower, which std::clamp requires.
    int maxGrade = upgrades ? upgrades->RacksMaxGrade() : std::max(0, l.RacksGrade);
    int clamped = std::clamp(l.RacksGrade, 0, maxGrade);
    if (clamped != l.RacksGrade) {
        l.RacksGrade = clamped;
        SaveNow();
    }
    return clamped;
}

// Trims the stored list to what the table offers and saves if anything changed. With 3 grades in
// the table, {1, 2, 5} becomes {1, 2}. The caller gets a copy, so changing it does not alter the
// progress.
std::vector<int32_t> PlayerProgressManager::GetAssistantsGrades() {
    auto& grades = level().AssistantsGrades;
    auto* upgrades = LevelUpgrades();
    if (upgrades) {
        const size_t total = static_cast<size_t>(upgrades->TotalAssistantsGrades());
        bool changed = false;
        if (grades.size() > total) {
            grades.resize(total);
            changed = true;
        }
        // Runs from the back because erase shifts the later elements; the indices still to be
        // visited stay correct.
        for (size_t i = grades.size(); i-- > 0;)
            if (grades[i] > static_cast<int32_t>(total)) {
                grades.erase(grades.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        if (changed) SaveNow();
    }
    return grades;
}

// Goes through the trimmed list, so a stored grade above the table's last one counts as not
// bought.
bool PlayerProgressManager::IsAssistantBought(int grade) {
    auto grades = GetAssistantsGrades();
    return std::find(grades.begin(), grades.end(), grade) != grades.end();
}

// Creates the generator's entry on first save. Later saves match it regardless of letter case and
// keep the first spelling.
void PlayerProgressManager::SaveStockObjectGrades(const std::string& stockName, int maxMoneyGrade, int moneyGainTimeGrade) {
    auto& states = level().StockGradesState;
    auto it = std::find_if(states.begin(), states.end(), [&](const StockGrades& s) { return sameName(s.StockName, stockName); });
    if (it == states.end()) {
        states.push_back(StockGrades{stockName, 0, 0});
        // push_back may move the vector's storage, so the iterator has to be taken again.
        it = states.end() - 1;
    }
    it->StockMaxMoneyGrade = maxMoneyGrade;
    it->StockMoneyGainTimeGrade = moneyGainTimeGrade;
    SaveNow();
}

// ---------------------------------------------------------------- building

std::vector<std::string>& PlayerProgressManager::GetBuiltObjectsNameArrayMetaCheck(bool isConnectedToLevel) {
    return isConnectedToLevel ? level().BuiltObjects : progress_.GlobalBuiltObjects;
}

std::vector<BuildState>& PlayerProgressManager::GetBuildsStateArrayMetaCheck(bool isConnectedToLevel) {
    return isConnectedToLevel ? level().BuildsState : progress_.GlobalBuildsState;
}

// Moves an object from under construction to built. A name already in the list is logged and
// changes nothing, not even its build state.
void PlayerProgressManager::AddBuiltObjectName(const std::string& name, bool isConnectedToLevel) {
    auto& names = GetBuiltObjectsNameArrayMetaCheck(isConnectedToLevel);
    if (containsName(names, name)) {
        // The text is passed as an argument, not as the format, so braces in an object name are
        // printed as they are.
        Log::error("{}", "Объект <b>" + name + "</b> уже есть в списке построенных!");
        return;
    }
    names.push_back(name);
    // The built name is saved before the build state is dropped, so a stop between the two saves
    // leaves the object built and never missing from both lists.
    SaveNow();
    auto& states = GetBuildsStateArrayMetaCheck(isConnectedToLevel);
    auto it = std::find_if(states.begin(), states.end(), [&](const BuildState& s) { return sameName(s.BuildableName, name); });
    if (it != states.end()) {
        states.erase(it);
        SaveNow();
    }
}

// The overloads without a flag work on the current store's lists, not the global ones.
void PlayerProgressManager::ReplaceBuiltObjectsArray(std::vector<std::string> names) { ReplaceBuiltObjectsArray(std::move(names), true); }

void PlayerProgressManager::ReplaceBuiltObjectsArray(std::vector<std::string> names, bool isConnectedToLevel) {
    GetBuiltObjectsNameArrayMetaCheck(isConnectedToLevel) = std::move(names);
    SaveNow();
}

void PlayerProgressManager::ReplaceBuildsStateArray(std::vector<BuildState> states) { ReplaceBuildsStateArray(std::move(states), true); }

void PlayerProgressManager::ReplaceBuildsStateArray(std::vector<BuildState> states, bool isConnectedToLevel) {
    GetBuildsStateArrayMetaCheck(isConnectedToLevel) = std::move(states);
    SaveNow();
}

void PlayerProgressManager::ReplaceRacksItemsStateArray(std::vector<RackState> states) {
    level().RacksItemsState = std::move(states);
    SaveNow();
}

// Heaps are remembered per store, and a name already there is logged and not added again.
void PlayerProgressManager::AddCollectedMoneyHeapName(const std::string& name) {
    auto& names = level().CollectedMoneyHeaps;
    if (containsName(names, name)) {
        Log::error("{}", "Объект <b>" + name + "</b> уже есть в списке собранных!");
        return;
    }
    names.push_back(name);
    SaveNow();
}

// Formats seconds since 1970 as month/day/year and a 24-hour time: 90061 is one day and 3661
// seconds, giving 01/02/1970 01:01:01.
std::string PlayerProgressManager::FormatSaleTime(int64_t localSeconds) {
    using namespace std::chrono;
    // Integer division rounds toward zero, so negative times need this rounding down to keep the
    // rest within 0 to 86399. For -1 the day is -1 and the rest 86399, giving 12/31/1969 23:59:59.
    const int64_t days = localSeconds >= 0 ? localSeconds / 86400 : -((-localSeconds + 86399) / 86400);
    int64_t rest = localSeconds - days * 86400;
    year_month_day ymd{sys_days{std::chrono::days{days}}};
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       static_cast<int>(ymd.year()), rest / 3600, (rest / 60) % 60, rest % 60);
}

void PlayerProgressManager::SetSaleCooldown() { level().SaleCooldown = FormatSaleTime(Engine::WallClock::get().nowLocal()); }

// ---------------------------------------------------------------- overworld

void PlayerProgressManager::SetUnlockedShops(int shops) {
    progress_.UnlockedShops = shops;
    SaveNow();
}

void PlayerProgressManager::SaveLastPositionInOverworld(const Engine::Vector3& position) {
    progress_.LastPositionInOverworld = position;
    SaveNow();
}

// ---------------------------------------------------------------- experience

void PlayerProgressManager::SaveXP_LEVEL_OLD(int level) {
    progress_.XP_LEVEL_OLD = level;
    SaveNow();
}

// A level record wins over the stored milestones. Past the ladder only the two milestones around
// the player's present position are known, so the flag, not the level number, picks between them.
int PlayerProgressManager::GetXP_MILESTONE(int xp_level, bool isOldMilestone) const {
    if (auto asset = MetaLayerHooks::Of(world()).XpLevel(xp_level)) return asset->targetXP_Points;
    if (xp_level <= 0) return 0;
    return isOldMilestone ? progress_.FAKE_PAST_XP_MILESTONE : progress_.FAKE_NEXT_XP_MILESTONE;
}

// Points are dropped entirely, with no event and no save, while map mode is off, while a level-up
// block is running, or before the customization screen has been seen.
void PlayerProgressManager::AddXP_POINTS(int value) {
    if (!MetaLayerHooks::Of(world()).IsMetaOn() || blockXpAddition || !MetaLayerHooks::Of(world()).CustomizationSeen()) return;
    auto& p = progress_;
    // Taken for the level being completed, before XP_LEVEL_CURRENT moves on; its target and
    // rewards are used below.
    auto asset = MetaLayerHooks::Of(world()).XpLevel(p.XP_LEVEL_CURRENT);
    p.XP_LAST_AMOUNT_ADDED = value;
    // The sum is made in 64 bits and then limited: 2147483000 plus 1000 stays at 2147483647
    // instead of overflowing.
    p.XP_POINTS = static_cast<int32_t>(std::clamp<int64_t>(int64_t{p.XP_POINTS} + value, INT32_MIN, INT32_MAX));
    bool reached = asset ? p.XP_POINTS >= asset->targetXP_Points : p.XP_POINTS >= p.FAKE_NEXT_XP_MILESTONE;
    if (reached) {
        MetaLayerHooks::Of(world()).StopPlayerMovement();
        blockXpAddition = true;
        // Ends an earlier timer, which could otherwise lift the new block too soon.
        unblockXp_.Stop();
        // The manager is passed as a parameter because a coroutine copies its parameters into its
        // own frame; a captured pointer would be lost with the temporary lambda. The wait uses
        // real time, so stopped game time does not lengthen the block.
        unblockXp_ = StartSequence([](PlayerProgressManager* self) -> Engine::Sequence {
            co_await Engine::WaitForSecondsRealtime{4.0f};
            self->blockXpAddition = false;
        }(this));
        if (asset) {
            p.FAKE_PAST_XP_MILESTONE = asset->targetXP_Points;
            p.LastMoneyReward = asset->normal_currency;
            p.LastGoldReward = asset->hard_currency;
        } else {
            p.FAKE_PAST_XP_MILESTONE = p.FAKE_NEXT_XP_MILESTONE;
        }
        // Points above the target are not carried over: 980 plus 50 against a target of 1000 ends
        // at 1000. One call therefore raises the level by one at most.
        p.XP_POINTS = p.FAKE_PAST_XP_MILESTONE;
        // Listeners of this event still see the completed level in XP_LEVEL_CURRENT; those of
        // On_XP_LEVEL_CHANGE see the new one.
        On_XP_LEVEL_UP.invoke();
        p.XP_LEVEL_CURRENT += 1;
        On_XP_LEVEL_CHANGE.invoke();
        // Past the last record the next target is made up from the present points: finishing a
        // level at 5000 sets it to 15000.
        if (!MetaLayerHooks::Of(world()).XpLevel(p.XP_LEVEL_CURRENT))
            p.FAKE_NEXT_XP_MILESTONE = static_cast<int32_t>(std::min<int64_t>(int64_t{p.XP_POINTS} + 10000, INT32_MAX));
    }
    On_XP_Change.invoke();
    // Saved after the events, so progress changed by their listeners goes into the same write.
    SaveNow();
}

} // namespace Brindlex::System::Progression
