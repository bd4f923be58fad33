#pragma once
// Which special visitors each store lets in, kept with the game's settings
// rather than in the store scenes: the robbers and the complaining shopper, their
// template and how far apart they come. A store named here has its spawner's
// fields replaced by these; a store not named keeps what its scene says.
#include <memory>
#include <string>
#include <vector>

#include "characters/IntRange.h"
#include "platform/core/Registry.h"

namespace Brindlex::Gameplay {

struct StoreVisitorsSettings {
    std::string scene;  // the store scene's name ("Level 1")
    bool robbersEnabled = false;
    IntRange delayBetweenRobbers{60, 90};
    bool karenEnabled = false;
    std::string karenPrefab;  // template name
    IntRange delayBetweenKarenSpawn{60, 120};

    static void Fields(Engine::FieldList<StoreVisitorsSettings>& f) {
        f("scene", &StoreVisitorsSettings::scene)("robbersEnabled", &StoreVisitorsSettings::robbersEnabled)(
            "delayBetweenRobbers", &StoreVisitorsSettings::delayBetweenRobbers)("karenEnabled", &StoreVisitorsSettings::karenEnabled)(
            "karenPrefab", &StoreVisitorsSettings::karenPrefab)("delayBetweenKarenSpawn", &StoreVisitorsSettings::delayBetweenKarenSpawn);
    }
};

struct CustomersSpawnerSettings {
    static constexpr const char* kPath = "Settings/CustomersSpawnerSettings";
    static constexpr size_t kMaxStores = 64;

    std::vector<StoreVisitorsSettings> stores;

    // The entry for a store scene, or none.
    const StoreVisitorsSettings* For(const std::string& scene) const;
    // The shipped file (read once per call; absent or unreadable gives none, logged).
    static std::shared_ptr<CustomersSpawnerSettings> Load();

    static void Fields(Engine::FieldList<CustomersSpawnerSettings>& f) { f("stores", &CustomersSpawnerSettings::stores); }
};

} // namespace Brindlex::Gameplay
