#pragma once
// Content as data: resources by path under the content folder, scene and
// template files, and settings records.
//
// A scene file is {"objects": [object, ...]}; a template file is one object.
// An object is
//   {"name": "Rack 1", "active": true, "layer": 0, "tag": "",
//    "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
//    "template": "Rack",                 (optional: an instance of a template)
//    "arguments": {"accent": "#4a7bd1"}, (optional: values for the template's parameters)
//    "components": [{"type": "Rack", "enabled": true, "<field>": value, ...}],
//    "children": [object, ...]}
// A template file may declare "parameters": {"accent": "#ff7b7b", ...} (name ->
// default) at its top; every string in it that is exactly "${accent}" takes the
// instance's argument or else the default. Each set of arguments is built once.
// A reference field holds a path: "/Root/Child" from the file's roots, or a path
// relative to the object carrying the component ("." itself, ".." its parent).
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Registry.h"

namespace Engine {

class World;

class Resources {
public:
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    // The text of "path" (".json" is tried when the path has no extension).
    // In-memory overrides, set by tests, win over files.
    static std::optional<std::string> ReadText(const std::string& path, std::string* resolvedFile = nullptr);
    static void SetOverride(const std::string& path, std::string text);
    static void ClearOverrides();

    // A record (plain type with Fields()) from a JSON file. Absent when the file is
    // missing, malformed or declares another "type"; field problems are logged and
    // the defaults kept.
    template <class T> static std::shared_ptr<T> LoadRecord(const std::string& path) {
        std::string file;
        auto text = ReadText(path, &file);
        if (!text) return nullptr;
        Json doc;
        if (!parse(*text, file, doc)) return nullptr;
        const std::string want = Registry::typeOf<T>().name;
        if (doc.is_object() && doc.contains("type")) {
            if (!doc["type"].is_string() || doc["type"].get<std::string>() != want) {
                Log::error("{}: holds a {} where a {} was expected", file, doc["type"].dump(), want);
                return nullptr;
            }
        }
        auto out = std::make_shared<T>();
        LoadContext ctx;
        ctx.file = file;
        ctx.component = want;
        const Json& fields = doc.is_object() && doc.contains("fields") ? doc["fields"] : doc;
        Json copy = fields;
        if (copy.is_object()) copy.erase("type");
        Registry::readFields(Registry::typeOf<T>(), out.get(), copy, ctx);
        for (auto& d : ctx.deferred) d();
        return out;
    }

    static bool parse(const std::string& text, const std::string& file, Json& out);
};

// Builds objects from scene and template documents.
class SceneLoader {
public:
    struct Result {
        std::vector<GameObject*> roots;
        int errors = 0;
    };
    // Builds the objects of `doc` (a scene document) into the world. Bad data is
    // logged with file, object and field; the rest loads.
    static Result Build(World& world, const Json& doc, const std::string& file, Transform* parent = nullptr);
    // Registers content/scenes/*.json as loadable scenes; build.json gives the order.
    static void RegisterContentScenes(World& world);
    // A template from content/templates/<name>.json, loaded once per world.
    static Prefab GetTemplate(World& world, const std::string& name);
};

} // namespace Engine
