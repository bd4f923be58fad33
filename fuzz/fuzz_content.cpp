// Feeds arbitrary text to the content loaders: as a scene built into a world, as
// a template placed with and without arguments (its parameters are expanded
// before it is built), and as the game's settings records read through the
// resource override.
#include <cstddef>
#include <cstdint>
#include <string>

#include "characters/CustomersSpawnerSettings.h"
#include "frame/GameSettings.h"
#include "frame/GeneralSettings.h"
#include "frame/LevelsSettings.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {
struct QuietLog : Engine::LogSink {
    void write(Engine::LogLevel, const std::string&) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        Engine::Log::setSink(std::make_shared<QuietLog>());
        Engine::Resources::SetRoot("/nonexistent-boutique-content");
        return true;
    }();
    (void)once;
    std::string text(reinterpret_cast<const char*>(data), size);

    // Through the same bounded parse as every content file: deep or huge input
    // is refused there, as it is when the game loads a scene.
    Engine::Json doc;
    if (Engine::Resources::parse(text, "fuzz.json", doc)) {
        Engine::World world;
        Engine::SceneLoader::Build(world, doc, "fuzz.json");
        world.Step(1.0f / 60.0f);
    }

    Engine::Resources::SetOverride("templates/Fuzz.json", text);
    {
        static const Engine::Json placed = Engine::Json::parse(R"({"objects": [
          {"name": "Plain", "template": "Fuzz"},
          {"name": "Coloured", "template": "Fuzz", "arguments": {"colour": "#4a7bd1", "visual": "Fuzz", "at": [1, 0, 2]}}]})");
        Engine::World world;
        Engine::SceneLoader::Build(world, placed, "placed.json");
        world.Step(1.0f / 60.0f);
    }

    Engine::Resources::SetOverride("Settings/Fuzz.json", text);
    (void)Engine::Resources::LoadRecord<Brindlex::Settings::GameSettings>("Settings/Fuzz");
    (void)Engine::Resources::LoadRecord<Brindlex::Settings::GeneralSettings>("Settings/Fuzz");
    (void)Engine::Resources::LoadRecord<Brindlex::Settings::LevelsSettings>("Settings/Fuzz");
    Engine::Resources::SetOverride(Brindlex::Gameplay::CustomersSpawnerSettings::kPath, text);
    (void)Brindlex::Gameplay::CustomersSpawnerSettings::Load();
    Engine::Resources::ClearOverrides();
    return 0;
}
