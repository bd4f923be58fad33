#pragma once
// Plain preference keys read and written directly by the feature that owns
// them. The texts are part of every install's data: never change one.
#include <string>

namespace Brindlex::System::PlayerPrefsKeys {

inline constexpr const char* kLimitedMultiplierAvailableDate = "LimitedMultiplierAvailableDate";
inline constexpr const char* kLimitedMultiplierEndDate = "LimitedMultiplierEndDate";
inline constexpr const char* kIsXPMultiplierButtonActivated = "IsXPMultiplierButtonActivated";
inline constexpr const char* kCollectedMoneyCount = "COLLECTED_MONEY_COUNT";
inline constexpr const char* kFashionItemPlacedCount = "FASHION_ITEM_PLACED_COUNT";
inline constexpr const char* kLastOfflineEarningsCount = "LastOfflineEarningsCount";
inline constexpr const char* kOfflineEarningsUpgrade = "OfflineEarningsUpgrade";
inline constexpr const char* kUnlockOrder = "UnlockOrder";
inline constexpr const char* kAreaButtonPresses = "uAreaBtn";
inline constexpr const char* kVisitMap = "VISIT_MAP";
inline constexpr const char* kMapIconFirstTime = "MAP_ICON_FIRST_TIME";
inline constexpr const char* kApplyTemporaryShop5And6Switch = "ApplyTemoraryShop5And6Switch";  // sic: the stored text
// 1 from the moment a save of a build without the map is moved onto it until the map
// has recorded the moved player's stores: only such a player gets the old store numbering.
inline constexpr const char* kMovedOntoMapPending = "MovedOntoMapPending";
inline constexpr const char* kMaxLevelReached = "MaxLevelReached";
inline constexpr const char* kHasUsedBoosterPrefix = "hasUsedBooster-";  // + DOUBLE_EARNINGS / SPEED_BOOST
inline constexpr const char* kRVPaycheckWatchedCount = "RVPaycheckWatchedCount";
inline constexpr const char* kGameLaunchData = "GameLaunchData";
inline constexpr const char* kQualityLevel = "Quillo.GameOps.QualityTuner.QualityLevel";
inline constexpr const char* kFirstBootSounds = "FirstBootSounds";
inline constexpr const char* kName = "NAME_KEY";
inline constexpr const char* kHair = "HAIR_KEY";
inline constexpr const char* kHairColor = "HAIR_COLOR_KEY";
inline constexpr const char* kShirt = "SHIRT_KEY";
inline constexpr const char* kPants = "PANTS_KEY";
inline constexpr const char* kShoes = "SHOES_KEY";
inline constexpr const char* kAccessories = "ACCESSORIES_KEY";
inline constexpr const char* kCustomizationTutorial = "CC_TUTORIAL_KEY";

// "hasUsedBooster-DOUBLE_EARNINGS" and so on.
inline std::string HasUsedBooster(const std::string& boosterTypeName) { return kHasUsedBoosterPrefix + boosterTypeName; }
// A customization slot key followed by the item's saved index: "HAIR_KEY3" = hair item 3 unlocked.
inline std::string ItemUnlocked(const char* slotKey, int savedIndex) { return slotKey + std::to_string(savedIndex); }

} // namespace Brindlex::System::PlayerPrefsKeys
