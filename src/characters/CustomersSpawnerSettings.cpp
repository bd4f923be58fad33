/*
 * Loads the per-store visitor settings and finds a store's entry by exact scene name.
 */
#include "characters/CustomersSpawnerSettings.h"

#include "platform/core/Content.h"
#include "platform/core/Log.h"

namespace Brindlex::Gameplay {

// If a scene is listed twice the first entry wins. The pointer is good only while these settings
// live and stores is unchanged.
const StoreVisitorsSettings* CustomersSpawnerSettings::For(const std::string& scene) const {
    for (const auto& s : stores)
        if (s.scene == scene) return &s;
    return nullptr;
}

std::shared_ptr<CustomersSpawnerSettings> CustomersSpawnerSettings::Load() {
    auto settings = Engine::Resources::LoadRecord<CustomersSpawnerSettings>(kPath);
    // 64 stores pass; 65 reject the whole file, not just the surplus.
    if (settings && settings->stores.size() > kMaxStores) {
        Engine::Log::error("{}: {} stores listed, more than {}; the visitors settings are set aside", kPath, settings->stores.size(), kMaxStores);
        return nullptr;
    }
    return settings;
}

} // namespace Brindlex::Gameplay

BOUTIQUE_RECORD(Brindlex::Gameplay::CustomersSpawnerSettings)
