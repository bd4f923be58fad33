/*
 * Reads the start-up scene's name from the build list and loads that scene into the given world.
 * Boot registers the content scenes and attaches the SDK before it asks for the name, so both stay
 * in place even when it returns null.
 */
#include "frame/GameBoot.h"

#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sdk/Pelmora.h"

namespace Brindlex::Utilities {

std::string GameBoot::FirstSceneName() {
    std::string file;
    auto text = Engine::Resources::ReadText("scenes/build.json", &file);
    if (!text) return {};
    Engine::Json doc;
    // A first entry that is not a string gives an empty name, even if later entries are valid.
    if (!Engine::Resources::parse(*text, file, doc) || !doc.is_array() || doc.empty() || !doc[0].is_string()) return {};
    return doc[0].get<std::string>();
}

Engine::Scene* GameBoot::Boot(Engine::World& world) {
    Engine::SceneLoader::RegisterContentScenes(world);
    Engine::Pelmora::Attach(world);
    std::string first = FirstSceneName();
    if (first.empty()) {
        Engine::Log::error("scenes/build.json lists no start-up scene; nothing to run");
        return nullptr;
    }
    return world.scenes().LoadScene(first, Engine::LoadSceneMode::Single);
}

} // namespace Brindlex::Utilities
