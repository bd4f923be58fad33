/*
 * Looks up the material named by the running level and puts it on bags. ApplyTo asks Find for each
 * bag and changes nothing when Find returns null, so a missing level, name or renderer leaves the
 * bag as it was.
 */
#include "store/LevelBagMaterial.h"

#include <memory>
#include <set>

#include "frame/Level.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace Brindlex::Gameplay {

namespace {
// Names already reported in this world: a store with a bad name says so once, not per bag.
struct ReportedBagMaterials {
    // Kept as a service of the world, so another world reports the same name afresh.
    std::set<std::string> names;
};
} // namespace

const Engine::Material* LevelBagMaterial::Find(Engine::World& world) {
    auto* level = Level::Instance();
    if (!level || level->BagsMaterial().empty()) return nullptr;
    const std::string& name = level->BagsMaterial();
    Engine::Prefab swatch = Engine::SceneLoader::GetTemplate(world, name);
    auto* renderer = swatch ? swatch.get()->GetComponentInChildren<Engine::MeshRenderer>(true) : nullptr;
    if (!renderer) {
        auto* reported = world.service<ReportedBagMaterials>();
        if (!reported) reported = &world.setService(std::make_shared<ReportedBagMaterials>());
        // insert tells whether the name is new: the first bag logs the error, the second finds the
        // name there and stays silent.
        if (reported->names.insert(name).second)
            Engine::Log::error("Level '{}': bagsMaterial names \"{}\", which is no template with a renderer (content/templates/{}.json); bags keep their own look",
                               level->gameObject().name(), name, name);
        return nullptr;
    }
    // Points into the template's own renderer, so it must not be kept beyond the template's life;
    // ApplyTo assigns from it at once.
    return &renderer->material();
}

void LevelBagMaterial::ApplyTo(Engine::World& world, Engine::GameObject& bag) {
    const Engine::Material* material = Find(world);
    if (!material) return;
    if (auto* renderer = bag.GetComponentInChildren<Engine::MeshRenderer>(true)) renderer->material() = *material;
}

} // namespace Brindlex::Gameplay
