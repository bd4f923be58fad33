/*
 * Holds the tuning values as public fields with defaults, binds each to a content key, and offers
 * accessors for reading them. Values enter through the list in Fields; ApplyCohort later
 * overwrites the cohort switches, so these mean something different before and after that call.
 * Template fields hold only names, and their accessors look the name up again on each call. Apart
 * from that lookup and the bounds check on roller icons, the accessors return what is stored,
 * without range checks or links between related values.
 */
#pragma once
// Gameplay tuning shared by every store, and the A/B switches the player's
// cohort turns on. Loaded once from content/Settings/GameSettings.json.
#include <optional>
#include <string>
#include <vector>

#include "frame/StaticSettingsAsset.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace Brindlex::Settings {

// The fields are public and writable, so read-only use is a convention kept by going through the
// accessors. A new setting needs a field, an entry in Fields and usually an accessor; a cohort
// switch also needs a row in the table of ApplyCohort.
class GameSettings : public Brindlex::Utilities::StaticSettingsAsset<GameSettings> {
public:
    // Object templates are kept by name (content/templates/<name>.json) and looked
    // up in the current world when asked for: a settings record outlives worlds.
    std::string moneyCollectPopUpPrefab;
    // Has no resolving accessor here: a reader of this record gets the name, not a template.
    std::string tutorialArrow;
    std::string moneyCollectablePrefab;
    std::string pointerPrefab;
    std::string robberPrefab;
    std::string flyMoneyIconPrefab;
    // Like tutorialArrow, available only as a name; TemplateNamed is private, so outside code has
    // to do its own lookup.
    std::string loadingScreenPrefab;
    std::string drawCanvasPrefab;
    // Declared as shipped: a mistyped value in the file keeps these, and a zero
    // speed or reach would stop the store (nothing moves, nobody is served).
    float rotateSpeed = 720.0f;
    float interactionRadius = 1.6f;
    Engine::Vector3 maxOffset{};
    // Falls back to 0, so a caller that divides by it needs its own check.
    int buildsToMaxOffset = 0;
    // The content key has this same spelling, while the accessor is PreviewDuration. Renaming the
    // key in Fields would cut off files that use it.
    float arePreviewDuration = 0;
    // Falls back to 0, unlike the movement speeds below, so any product with it is zero until
    // content supplies a value.
    float joystickSensitivity = 0;
    // Loaded independently of maxMovementSpeed; nothing in this class orders the two, so content
    // has to keep this one the lower.
    float minMovementSpeed = 2.5f;
    float maxMovementSpeed = 5.5f;
    float saleVIPSpawnDelay = 0;
    float saleTimerDelay = 0;
    // The key in the file begins with capitals, as here, although the accessor is written
    // VipSaleSpeed.
    float VIPSaleSpeed = 0;
    float customersSpawnRateIncreaseWhenAllRacksUnlocked = 0;
    // The accessors of the wait times below return their values whether or not this is set, so the
    // caller has to test the flag itself.
    bool autoCustomers = false;
    float autoCustomersWaitTime = 0;
    float autoCustomersWaitTimeBeforeLeave = 0;
    float delayBetweenCustomersLeave = 0;
    float angryBlendShapeValue = 0;
    float happyBlendShapeValue = 0;
    float takeItemsCooldown = 0;
    float jumpTime = 0;
    float jumpHeight = 0;
    // Independent of goldbarsFly: both may be on, or neither, and this class gives no precedence.
    bool goldbarsStack = false;
    bool goldbarsFly = false;
    bool hiddenCashier = false;
    // Separate from rotateSpeed: changing one leaves the other alone, and this one falls back to
    // 0, not 720.
    float moneyRotateSpeed = 0;
    bool moneyStack = false;
    bool moneyBuild = false;
    // Whole amounts here, fractional times in moneyMinTime and moneyMaxTime. Until content sets
    // them, both amounts are 0 and the span between them is 0 as well, which matters to any caller
    // that divides by that span.
    int moneyForMinTime = 0;
    int moneyForMaxTime = 0;
    float moneyMinTime = 0;
    float moneyMaxTime = 0;
    float cashboxCollectMoneyTime = 0;
    float stockCollectMoneyTime = 0;
    // Does not gate the three values below: MoneyFlyCount still returns its number while this is
    // off.
    bool moneyFly = false;
    int moneyFlyCount = 0;
    float moneyFlySpawnTime = 0;
    float moneyFlyDuration = 0;
    // Spelled with a capital B, unlike cashboxCollectMoneyTime, and the two content keys differ in
    // the same way.
    float cashBoxPopUpCooldown = 0;
    float dropForce = 0;
    float hideDelay = 0;
    float maxInertiaVectorMagnitude = 0;
    float deadZone = 0;
    float inertiaSpeed = 0;
    float stepAngle = 0;
    float stepPosition = 0;
    float inertiaDecreaseSpeed = 0;
    float inertiaGainSpeed = 0;
    // The one boolean here that starts as true, so a file that wants it off has to say so.
    bool linearInertiaDecrease = true;
    bool emptyRacksBuild = false;
    // With maxBuildTime also 0 by default, the range is the single value 0 until content widens
    // it.
    float minBuildTime = 0;
    float maxBuildTime = 0;
    // The position in the list is the level, counted from 0, so inserting a name in the middle
    // moves the icon of each later level. An empty list leaves every level without an icon.
    std::vector<std::string> rollerSprites;
    // This and the eight switches below can be set by the file, but ApplyCohort clears them all
    // before it turns on at most one. A value from the file therefore lasts only until that call.
    bool shorterProgression = false;
    bool rvPaycheck = false;
    bool levelGoal = false;
    bool rollerMobility = false;
    bool cashierCamera = false;
    bool rvMobility = false;
    bool robber = false;
    // The file key is this lower-case name, while the cohort that turns it on is called FS30_80.
    bool fs30_80 = false;
    bool counterVersion = false;

    // Read-only properties, named as the rest of the game calls them.
    float RotateSpeed() const { return rotateSpeed; }
    float InteractionRadius() const { return interactionRadius; }
    // Refers to the stored vector itself, so a caller that needs a fixed value should copy it.
    const Engine::Vector3& MAXOffset() const { return maxOffset; }
    int BuildsToMaxOffset() const { return buildsToMaxOffset; }
    float PreviewDuration() const { return arePreviewDuration; }
    float JoystickSensitivity() const { return joystickSensitivity; }
    float MINMovementSpeed() const { return minMovementSpeed; }
    float MAXMovementSpeed() const { return maxMovementSpeed; }
    float SaleVipSpawnDelay() const { return saleVIPSpawnDelay; }
    float SaleTimerDelay() const { return saleTimerDelay; }
    float VipSaleSpeed() const { return VIPSaleSpeed; }
    float CustomersSpawnRateIncreaseWhenAllRacksUnlocked() const { return customersSpawnRateIncreaseWhenAllRacksUnlocked; }
    bool AutoCustomers() const { return autoCustomers; }
    float AutoCustomersWaitTime() const { return autoCustomersWaitTime; }
    float AutoCustomersWaitTimeBeforeLeave() const { return autoCustomersWaitTimeBeforeLeave; }
    float DelayBetweenCustomersLeave() const { return delayBetweenCustomersLeave; }
    float AngryBlendShapeValue() const { return angryBlendShapeValue; }
    float HappyBlendShapeValue() const { return happyBlendShapeValue; }
    float TakeItemsCooldown() const { return takeItemsCooldown; }
    float JumpTime() const { return jumpTime; }
    float JumpHeight() const { return jumpHeight; }
    bool GoldbarsStack() const { return goldbarsStack; }
    bool GoldbarsFly() const { return goldbarsFly; }
    bool HiddenCashier() const { return hiddenCashier; }
    float MoneyRotateSpeed() const { return moneyRotateSpeed; }
    bool MoneyStack() const { return moneyStack; }
    bool MoneyBuild() const { return moneyBuild; }
    int MoneyForMinTime() const { return moneyForMinTime; }
    int MoneyForMaxTime() const { return moneyForMaxTime; }
    float MoneyMinTime() const { return moneyMinTime; }
    float MoneyMaxTime() const { return moneyMaxTime; }
    float CashboxCollectMoneyTime() const { return cashboxCollectMoneyTime; }
    float StockCollectMoneyTime() const { return stockCollectMoneyTime; }
    bool MoneyFly() const { return moneyFly; }
    int MoneyFlyCount() const { return moneyFlyCount; }
    float MoneyFlySpawnTime() const { return moneyFlySpawnTime; }
    float MoneyFlyDuration() const { return moneyFlyDuration; }
    float CashBoxPopUpCooldown() const { return cashBoxPopUpCooldown; }
    float DropForce() const { return dropForce; }
    float HideDelay() const { return hideDelay; }
    float MAXInertiaVectorMagnitude() const { return maxInertiaVectorMagnitude; }
    float DeadZone() const { return deadZone; }
    float InertiaSpeed() const { return inertiaSpeed; }
    float StepAngle() const { return stepAngle; }
    float StepPosition() const { return stepPosition; }
    float InertiaDecreaseSpeed() const { return inertiaDecreaseSpeed; }
    float InertiaGainSpeed() const { return inertiaGainSpeed; }
    bool LinearInertiaDecrease() const { return linearInertiaDecrease; }
    bool EmptyRacksBuild() const { return emptyRacksBuild; }
    float MINBuildTime() const { return minBuildTime; }
    float MAXBuildTime() const { return maxBuildTime; }
    // Gives the live list, not a copy. Indexing it directly skips the bounds check that
    // GetRollerSpriteByLevel makes.
    const std::vector<std::string>& RollerSprites() const { return rollerSprites; }
    // This and the switch accessors below read the current flag. A result kept from before
    // ApplyCohort ran can differ from what the same call returns afterwards.
    bool ShorterProgression() const { return shorterProgression; }
    bool RVPaycheck() const { return rvPaycheck; }
    bool LevelGoal() const { return levelGoal; }
    bool RollerMobility() const { return rollerMobility; }
    bool CashierCamera() const { return cashierCamera; }
    bool RvMobility() const { return rvMobility; }
    bool Robber() const { return robber; }
    bool FS30_80() const { return fs30_80; }
    bool CounterVersion() const { return counterVersion; }

    // Templates by their field, resolved in the current world (absent when unset or missing).
    Engine::Prefab MoneyCollectPopUpPrefab() const { return TemplateNamed(moneyCollectPopUpPrefab); }
    // The lookup is repeated on each call and nothing is cached here, so after a change of world a
    // new call resolves the name in the new one.
    Engine::Prefab MoneyCollectablePrefab() const { return TemplateNamed(moneyCollectablePrefab); }
    Engine::Prefab PointerPrefab() const { return TemplateNamed(pointerPrefab); }
    Engine::Prefab RobberPrefab() const { return TemplateNamed(robberPrefab); }
    Engine::Prefab FlyMoneyIconPrefab() const { return TemplateNamed(flyMoneyIconPrefab); }
    Engine::Prefab DrawCanvasPrefab() const { return TemplateNamed(drawCanvasPrefab); }

    // The icon of a roller level; absent past the end of the list.
    std::optional<std::string> GetRollerSpriteByLevel(int level) const;

    // Applies the cohort switches for the SDK's cohort of this player; called
    // once the remote settings are read.
    void Initialize();
    // The cohort switches: all off, then the one flag named by the cohort
    // (exact, case-sensitive match) on; no name or another name sets none.
    void ApplyCohort(const std::optional<std::string>& cohort);

    // Each key repeats its member's name exactly, and together the keys form the format of the
    // settings file. A field missing from this list still compiles, but this list then gives the
    // loader no way to fill it.
    static void Fields(Engine::FieldList<GameSettings>& f) {
        f("moneyCollectPopUpPrefab", &GameSettings::moneyCollectPopUpPrefab)("tutorialArrow", &GameSettings::tutorialArrow)("moneyCollectablePrefab", &GameSettings::moneyCollectablePrefab)("pointerPrefab", &GameSettings::pointerPrefab)("robberPrefab", &GameSettings::robberPrefab)("flyMoneyIconPrefab", &GameSettings::flyMoneyIconPrefab)("loadingScreenPrefab", &GameSettings::loadingScreenPrefab)("drawCanvasPrefab", &GameSettings::drawCanvasPrefab)("rotateSpeed", &GameSettings::rotateSpeed)("interactionRadius", &GameSettings::interactionRadius)("maxOffset", &GameSettings::maxOffset)("buildsToMaxOffset", &GameSettings::buildsToMaxOffset)("arePreviewDuration", &GameSettings::arePreviewDuration)("joystickSensitivity", &GameSettings::joystickSensitivity)("minMovementSpeed", &GameSettings::minMovementSpeed)("maxMovementSpeed", &GameSettings::maxMovementSpeed)("saleVIPSpawnDelay", &GameSettings::saleVIPSpawnDelay)("saleTimerDelay", &GameSettings::saleTimerDelay)("VIPSaleSpeed", &GameSettings::VIPSaleSpeed)("customersSpawnRateIncreaseWhenAllRacksUnlocked", &GameSettings::customersSpawnRateIncreaseWhenAllRacksUnlocked)("autoCustomers", &GameSettings::autoCustomers)("autoCustomersWaitTime", &GameSettings::autoCustomersWaitTime)("autoCustomersWaitTimeBeforeLeave", &GameSettings::autoCustomersWaitTimeBeforeLeave)("delayBetweenCustomersLeave", &GameSettings::delayBetweenCustomersLeave)("angryBlendShapeValue", &GameSettings::angryBlendShapeValue)("happyBlendShapeValue", &GameSettings::happyBlendShapeValue)("takeItemsCooldown", &GameSettings::takeItemsCooldown)("jumpTime", &GameSettings::jumpTime)("jumpHeight", &GameSettings::jumpHeight)("goldbarsStack", &GameSettings::goldbarsStack)("goldbarsFly", &GameSettings::goldbarsFly)("hiddenCashier", &GameSettings::hiddenCashier)("moneyRotateSpeed", &GameSettings::moneyRotateSpeed)("moneyStack", &GameSettings::moneyStack)("moneyBuild", &GameSettings::moneyBuild)("moneyForMinTime", &GameSettings::moneyForMinTime)("moneyForMaxTime", &GameSettings::moneyForMaxTime)("moneyMinTime", &GameSettings::moneyMinTime)("moneyMaxTime", &GameSettings::moneyMaxTime)("cashboxCollectMoneyTime", &GameSettings::cashboxCollectMoneyTime)("stockCollectMoneyTime", &GameSettings::stockCollectMoneyTime)("moneyFly", &GameSettings::moneyFly)("moneyFlyCount", &GameSettings::moneyFlyCount)("moneyFlySpawnTime", &GameSettings::moneyFlySpawnTime)("moneyFlyDuration", &GameSettings::moneyFlyDuration)("cashBoxPopUpCooldown", &GameSettings::cashBoxPopUpCooldown)("dropForce", &GameSettings::dropForce)("hideDelay", &GameSettings::hideDelay)("maxInertiaVectorMagnitude", &GameSettings::maxInertiaVectorMagnitude)("deadZone", &GameSettings::deadZone)("inertiaSpeed", &GameSettings::inertiaSpeed)("stepAngle", &GameSettings::stepAngle)("stepPosition", &GameSettings::stepPosition)("inertiaDecreaseSpeed", &GameSettings::inertiaDecreaseSpeed)("inertiaGainSpeed", &GameSettings::inertiaGainSpeed)("linearInertiaDecrease", &GameSettings::linearInertiaDecrease)("emptyRacksBuild", &GameSettings::emptyRacksBuild)("minBuildTime", &GameSettings::minBuildTime)("maxBuildTime", &GameSettings::maxBuildTime)("rollerSprites", &GameSettings::rollerSprites)("shorterProgression", &GameSettings::shorterProgression)("rvPaycheck", &GameSettings::rvPaycheck)("levelGoal", &GameSettings::levelGoal)("rollerMobility", &GameSettings::rollerMobility)("cashierCamera", &GameSettings::cashierCamera)("rvMobility", &GameSettings::rvMobility)("robber", &GameSettings::robber)("fs30_80", &GameSettings::fs30_80)("counterVersion", &GameSettings::counterVersion);
    }

private:
    // Static because it needs nothing from the record, only the name and the current world. An
    // empty name or the lack of a world gives an empty Prefab before any lookup.
    static Engine::Prefab TemplateNamed(const std::string& name);
};

} // namespace Brindlex::Settings
