/*
 * Finds content text, parses it and builds game objects for scenes and templates. Both kinds go
 * through Builder, which creates objects depth first and leaves work queued in ctx.deferred until
 * the whole tree exists. An object that names a template goes through loadTemplate, which fills in
 * the parameters, builds the template with a Builder of its own and caches it per world; nested
 * templates repeat that path. The root folder and the overrides are shared by the whole process,
 * and overrides win over files on disk.
 */
#include "platform/core/Content.h"

#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "platform/core/AtomicFile.h"
#include "platform/core/BoundedJson.h"
#include "platform/core/ProcessState.h"
#include "platform/core/World.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {
// A function-local static is constructed on first use, so it is ready even when a static
// initialiser of another file asks for it.
fs::path& rootSlot() {
    static fs::path root = "content";
    return root;
}
std::map<std::string, std::string>& overrides() {
    static std::map<std::string, std::string> m;
    return m;
}
// A fresh process reads "content" beside the working folder, with no overrides.
[[maybe_unused]] const bool kContentReset = ProcessState::OnReset("content root and overrides", [] {
    rootSlot() = "content";
    overrides().clear();
});

// Per-world cache of loaded templates, keyed by name and, for an instance that
// passes arguments, by name and arguments: each distinct set is built once.
struct TemplateCache {
    std::map<std::string, Prefab> loaded;
    // Names being built right now, without their arguments, so a template that reaches itself with
    // different arguments is still caught.
    std::set<std::string> loading;
};

// A template declares "parameters" (name -> default) at its top; any string in it
// that is exactly "${name}" stands for that parameter's value, of any JSON kind.
// Whole strings only, so texts that merely contain a "$" are never touched.
bool parameterName(const Json& j, std::string& name) {
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    if (s.size() < 4 || s.compare(0, 2, "${") != 0 || s.back() != '}') return false;
    name = s.substr(2, s.size() - 3);
    return true;
}

// A value used many times multiplies: a template of a few kilobytes could name a
// large default thousands of times. Past this many JSON values the template is
// refused rather than built.
constexpr size_t kMaxExpandedValues = 1'000'000;

// Counts the value itself and everything nested in it, but not object keys: [1, [2, 3]] counts as
// 5.
size_t valueCount(const Json& j) {
    size_t n = 1;
    if (j.is_object() || j.is_array())
        for (const auto& v : j) n += valueCount(v);
    return n;
}

// Replaces the parameters in `j`. The first one without a value is named in
// `missing`; `budget` counts down the values the replacements add.
struct Substitution {
    // Only a reference, so the caller's parameter values must outlive the substitution.
    const Json& values;
    // Size of each value used so far, by parameter name, so a large default is walked once however
    // often it is named.
    std::map<std::string, size_t> sizes;
    size_t budget = kMaxExpandedValues;
    std::string missing;
    bool tooLarge = false;

    // Replaces in place and does not descend into what it has just inserted, so a value that
    // itself holds "${other}" stays as it is and cannot expand without end. The budget is charged
    // before the copy: with 1000000 to spend and a value of 400000, two uses leave 200000 and the
    // third sets tooLarge, which ends the rest of the walk.
    void run(Json& j) {
        if (tooLarge) return;
        std::string name;
        if (parameterName(j, name)) {
            auto it = values.find(name);
            if (it == values.end()) {
                if (missing.empty()) missing = name;
                return;
            }
            auto size = sizes.find(name);
            if (size == sizes.end()) size = sizes.emplace(name, valueCount(*it)).first;
            if (size->second > budget) {
                tooLarge = true;
                return;
            }
            budget -= size->second;
            j = *it;
            return;
        }
        if (j.is_object() || j.is_array())
            for (auto& v : j) run(v);
    }
};

// Builds (or finds) the template `name` with `arguments`. On failure `why` says what
// is wrong; `known` is false when the file is missing or unparsable, which the
// parser has already reported or a caller probing for a template may expect.
Prefab loadTemplate(World& world, const std::string& name, const Json& arguments, std::string& why, bool& known);
} // namespace

void Resources::SetRoot(const fs::path& root) { rootSlot() = root; }
const fs::path& Resources::Root() { return rootSlot(); }
void Resources::SetOverride(const std::string& path, std::string text) { overrides()[path] = std::move(text); }
void Resources::ClearOverrides() { overrides().clear(); }

// Looks in the overrides first, then on disk. Finding nothing returns nullopt without a log, so
// callers can probe for a file; a refused path or a failed read is logged here.
std::optional<std::string> Resources::ReadText(const std::string& path, std::string* resolvedFile) {
    // Paths are content-relative; refuse anything that climbs out of the folder.
    fs::path rel(path);
    // Appending an absolute path to rootSlot() would discard the root altogether.
    if (rel.is_absolute()) {
        Log::error("Resource path '{}' must be relative to the content folder", path);
        return std::nullopt;
    }
    // Any ".." part is refused, even in "a/../b", which would end up inside the folder again.
    for (auto& part : rel)
        if (part == "..") {
            Log::error("Resource path '{}' leaves the content folder", path);
            return std::nullopt;
        }
    // The exact key is tried before the one with ".json", so "scenes/menu" also finds an override
    // stored as "scenes/menu.json". For an override, resolvedFile receives the key and not a disk
    // path.
    for (const std::string& key : {path, path + ".json"}) {
        auto it = overrides().find(key);
        if (it != overrides().end()) {
            if (resolvedFile) *resolvedFile = key;
            return it->second;
        }
    }
    std::vector<fs::path> tries{rootSlot() / rel};
    if (!rel.has_extension()) tries.push_back(rootSlot() / (path + ".json"));
    for (auto& p : tries) {
        std::error_code ec;
        // With an error code passed in, a missing or unreachable file counts as "not a regular
        // file" instead of throwing.
        if (!fs::is_regular_file(p, ec)) continue;
        std::string error;
        auto text = AtomicFile::Read(p, &error);
        if (!text) {
            Log::error("{}", error);
            // A file that exists but cannot be read ends the search; the next candidate is not
            // tried in its place.
            return std::nullopt;
        }
        if (resolvedFile) *resolvedFile = p.string();
        return text;
    }
    return std::nullopt;
}

// Assigns `out` only on success. The failure is logged here with the file's name, so callers need
// not report it again.
bool Resources::parse(const std::string& text, const std::string& file, Json& out) {
    auto r = BoundedJson::Parse(text, file);
    if (!r) {
        Log::error("{}", r.error);
        return false;
    }
    out = std::move(*r.doc);
    return true;
}

// --- scene building -------------------------------------------------------------------

namespace {

struct Builder {
    World& world;
    LoadContext ctx;
    // Objects read without a parent, in file order; absolute paths start their search here.
    std::vector<GameObject*> roots;

    // Walks up the parents and puts each name in front, so c under b under a gives "/a/b/c".
    static std::string pathOf(GameObject* g) {
        std::string p;
        for (Transform* t = &g->transform(); t; t = t->parent()) p = "/" + t->gameObject().name() + p;
        return p;
    }

    // A leading slash selects a root by name: "/Door/Hinge" looks for "Hinge" below a root called
    // "Door". When roots share a name, each is tried in turn until one contains the rest. Other
    // paths start at `from`, and a null `from` finds nothing.
    GameObject* resolveFrom(GameObject* from, const std::string& path) {
        if (!path.empty() && path[0] == '/') {
            std::string rest = path.substr(1);
            size_t slash = rest.find('/');
            std::string rootName = rest.substr(0, slash);
            std::string below = slash == std::string::npos ? "" : rest.substr(slash + 1);
            for (auto* r : roots)
                if (r->name() == rootName) {
                    if (Transform* t = r->transform().Find(below)) return &t->gameObject();
                }
            return nullptr;
        }
        Transform* cur = from ? &from->transform() : nullptr;
        std::stringstream ss(path);
        std::string part;
        // The walk ends as soon as a part is not found or ".." climbs past the top, and the result
        // is then null.
        while (cur && std::getline(ss, part, '/')) {
            if (part.empty() || part == ".") continue;
            if (part == "..") { cur = cur->parent(); continue; }
            cur = cur->Find(part);
        }
        return cur ? &cur->gameObject() : nullptr;
    }

    // `seen` counts the components of each type this object's list has named so
    // far, so a second entry of a type is a second component, not the first again.
    void readComponent(GameObject* g, const Json& cj, std::map<std::string, int>& seen) {
        if (!cj.is_object()) {
            ctx.error("components", std::string("expected an object, found ") + jsonKindName(cj));
            return;
        }
        if (!cj.contains("type") || !cj["type"].is_string()) {
            ctx.error("components", "a component without a \"type\"");
            return;
        }
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = Registry::find(type);
        // A registered type without a create function cannot be built from content, so it is
        // reported as unknown too.
        if (!info || !info->create) {
            ctx.error("components", "unknown component type \"" + type + "\"");
            return;
        }
        ctx.component = type;
        // A template instance may already carry the component: then the n-th entry of a
        // type overrides the fields of the n-th such component, and later ones are added.
        Component* c = nullptr;
        // `skip` is the number of earlier entries of this type, and it drops only when a component
        // of the type is met. For the second entry it is 1: the first match lowers it to 0 and the
        // second match is taken. If the object has only one such component, c stays null and a new
        // one is added.
        int skip = seen[type]++;
        for (auto& existing : g->components())
            if (existing->typeName() == type && skip-- == 0) { c = existing.get(); break; }
        if (!c) c = g->AddComponent(info->create());
        // Works on a copy because "type" and "enabled" are handled here and must be gone before
        // the remaining members are read as fields.
        Json fields = cj;
        fields.erase("type");
        if (fields.contains("enabled")) {
            if (fields["enabled"].is_boolean()) c->setEnabled(fields["enabled"].get<bool>());
            else ctx.error("enabled", "expected a boolean");
            fields.erase("enabled");
        }
        // Relative references are resolved against this object.
        size_t before = ctx.deferred.size();
        Registry::readFields(*info, c, fields, ctx);
        // Only the entries this component's fields have just queued are wrapped; earlier ones
        // already belong to other components.
        for (size_t i = before; i < ctx.deferred.size(); ++i) {
            auto inner = std::move(ctx.deferred[i]);
            // By the time this runs, ctx.resolveObject is the general resolver with no starting
            // object. The wrapper swaps in one bound to g and puts the old one back afterwards. It
            // captures the Builder by pointer, so it must run while the Builder is alive.
            ctx.deferred[i] = [this, g, inner = std::move(inner)] {
                auto saved = ctx.resolveObject;
                ctx.resolveObject = [this, g](const std::string& p) { return resolveFrom(g, p); };
                inner();
                ctx.resolveObject = saved;
            };
        }
        ctx.component.clear();
    }

    // False for an absent key as well as a failed read. The caller then leaves the transform
    // alone, so a template instance keeps its own value.
    template <class V> bool readVec(const Json& oj, const char* key, V& out) {
        if (!oj.contains(key)) return false;
        return FieldCodec<V>::read(oj[key], out, ctx, key);
    }

    // A hierarchy deeper than this is damaged or hand-made: real scenes nest a
    // handful of levels. Refusing it keeps the build (and every later walk of the
    // hierarchy) from recursing without end.
    static constexpr int kMaxObjectDepth = 32;
    // Levels of "children" open at the moment. The outermost object is read at 0 and objects at 32
    // are still built, but their children are refused. Each template is built by its own Builder
    // and counts from 0 again.
    int depth = 0;

    // Creates one object, empty or from a template, and then lays the entry's own members over it.
    // Mistakes are recorded in ctx and reading goes on, so a bad member costs only itself. Null is
    // returned only when the entry is not an object at all.
    GameObject* readObject(const Json& oj, Transform* parent) {
        static const std::set<std::string> known{"name", "active", "layer", "tag", "position", "rotation", "scale",
                                                 "template", "arguments", "components", "children"};
        if (!oj.is_object()) {
            ctx.error("objects", std::string("expected an object, found ") + jsonKindName(oj));
            return nullptr;
        }
        std::string name = oj.contains("name") && oj["name"].is_string() ? oj["name"].get<std::string>() : "GameObject";
        // Errors are labelled with ctx.object. Each call puts back the value it found, so once a
        // child is done, errors name this object again.
        std::string savedObject = ctx.object;
        ctx.object = (parent ? pathOf(&parent->gameObject()) : std::string()) + "/" + name;

        GameObject* g = nullptr;
        if (oj.contains("template")) {
            if (!oj["template"].is_string()) {
                ctx.error("template", "expected a template name");
            } else if (oj.contains("arguments") && !oj["arguments"].is_object()) {
                ctx.error("arguments", "expected an object of parameter values");
            } else {
                std::string why;
                bool known = true;
                // `known` is not looked at here: an object that names a missing template is an
                // error in any case, unlike a caller that is only probing.
                Prefab p = loadTemplate(world, oj["template"].get<std::string>(),
                                        oj.contains("arguments") ? oj["arguments"] : Json::object(), why, known);
                if (p) g = world.Instantiate(*p.get(), parent, false);
                else ctx.error("template", why);
            }
        } else if (oj.contains("arguments")) {
            ctx.error("arguments", "arguments without a template");
        }
        // An object whose template failed is still created empty, so its components and children
        // load and paths through its name can resolve.
        if (!g) g = world.CreateGameObject(name, parent);
        // Matters for template instances: they take the entry's name, or "GameObject" when it
        // gives none.
        g->setName(name);
        if (!parent) roots.push_back(g);

        // Catches misspelt members, which would otherwise be ignored silently. A new member must
        // be added to `known` as well as read below.
        for (auto it = oj.begin(); it != oj.end(); ++it)
            if (!known.count(it.key())) ctx.error(it.key(), "unknown object member");
        if (oj.contains("active")) {
            if (oj["active"].is_boolean()) g->SetActive(oj["active"].get<bool>());
            else ctx.error("active", "expected a boolean");
        }
        if (oj.contains("layer")) {
            int layer = 0;
            if (FieldCodec<int>::read(oj["layer"], layer, ctx, "layer")) {
                // The value is read into a local first, so an out-of-range layer leaves the
                // object's layer unchanged.
                if (layer < 0 || layer > 31) ctx.error("layer", "must be 0..31");
                else g->setLayer(layer);
            }
        }
        if (oj.contains("tag")) {
            std::string tag;
            if (FieldCodec<std::string>::read(oj["tag"], tag, ctx, "tag")) g->setTag(tag);
        }
        Vector3 v;
        if (readVec(oj, "position", v)) g->transform().setLocalPosition(v);
        if (readVec(oj, "rotation", v)) g->transform().setLocalEulerAngles(v);
        if (readVec(oj, "scale", v)) g->transform().setLocalScale(v);
        if (oj.contains("components")) {
            if (!oj["components"].is_array()) ctx.error("components", "expected an array");
            else {
                std::map<std::string, int> seen;
                for (auto& cj : oj["components"]) readComponent(g, cj, seen);
            }
        }
        if (oj.contains("children")) {
            if (!oj["children"].is_array()) ctx.error("children", "expected an array");
            else if (depth >= kMaxObjectDepth && !oj["children"].empty())
                ctx.error("children", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels; the rest is not loaded");
            else {
                ++depth;
                // Children listed here are added beside those a template instance already has;
                // they are not matched up by name as components are by type.
                for (auto& ch : oj["children"]) readObject(ch, &g->transform());
                --depth;
            }
        }
        ctx.object = savedObject;
        return g;
    }
};

} // namespace

// Errors do not undo the build: what could be read stays in the world, and the caller decides by
// the returned count. The resolvers capture the local Builder by reference, so deferred work must
// be finished before this returns.
SceneLoader::Result SceneLoader::Build(World& world, const Json& doc, const std::string& file, Transform* parent) {
    Builder b{world, {}, {}};
    b.ctx.file = file;
    b.ctx.world = &world;
    b.ctx.resolvePrefab = [&world](const std::string& n) { return GetTemplate(world, n); };
    b.ctx.resolveObject = [&b](const std::string& p) { return b.resolveFrom(nullptr, p); };
    world.BeginBatch();
    if (!doc.is_object()) {
        b.ctx.error("", std::string("a scene must be an object, found ") + jsonKindName(doc));
    } else {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects") b.ctx.error(it.key(), "unknown scene member");
        if (doc.contains("objects")) {
            if (!doc["objects"].is_array()) b.ctx.error("objects", "expected an array");
            else
                for (auto& oj : doc["objects"]) b.readObject(oj, parent);
        }
    }
    // Runs once all objects exist, so a component can refer to an object that comes later in the
    // file.
    for (auto& d : b.ctx.deferred) d();
    world.EndBatch();
    return {b.roots, b.ctx.errors};
}

// Builds with the declared defaults, since it passes no arguments. An empty result without a log
// here means the template was missing or unparsable.
Prefab SceneLoader::GetTemplate(World& world, const std::string& name) {
    std::string why;
    bool known = true;
    Prefab p = loadTemplate(world, name, Json::object(), why, known);
    if (!p && known) Log::error("{}", why);
    return p;
}

namespace {
// Goes from cache to file to parameters to build, and stores the result only at the end. Each
// failure before the build returns an empty Prefab with `why` filled in.
Prefab loadTemplate(World& world, const std::string& name, const Json& arguments, std::string& why, bool& known) {
    auto* cache = world.service<TemplateCache>();
    if (!cache) cache = &world.setService(std::make_shared<TemplateCache>());
    // Without arguments the key is the bare name; with them it looks like: orc {"hp":5}.
    const std::string key = arguments.empty() ? name : name + " " + arguments.dump();
    if (auto it = cache->loaded.find(key); it != cache->loaded.end() && it->second) return it->second;
    // Building an object that names a template leads back into this function. Without this check a
    // template that contains itself would recurse until the stack ran out.
    if (cache->loading.count(name)) {
        why = "template \"" + name + "\" contains itself";
        return {};
    }
    std::string file;
    auto text = Resources::ReadText("templates/" + name, &file);
    if (!text) {
        why = "no template \"" + name + "\"";
        known = false;
        return {};
    }
    Json doc;
    if (!Resources::parse(*text, file, doc)) {
        why = "no template \"" + name + "\"";
        known = false;
        return {};
    }
    if (doc.is_object() && doc.contains("parameters")) {
        // The defaults are copied out and the member is then erased, because readObject would
        // report "parameters" as an unknown object member.
        Json values = doc["parameters"];
        doc.erase("parameters");
        if (!values.is_object()) {
            why = file + ": \"parameters\" must be an object of defaults";
            return {};
        }
        for (auto it = arguments.begin(); it != arguments.end(); ++it) {
            // Only declared names may be passed, so a misspelt argument is an error and does not
            // quietly leave the default in force.
            if (!values.contains(it.key())) {
                why = "template \"" + name + "\" has no parameter \"" + it.key() + "\"";
                return {};
            }
            // Arguments overwrite defaults: {"hp":10,"speed":2} with {"hp":5} becomes
            // {"hp":5,"speed":2}.
            values[it.key()] = it.value();
        }
        Substitution sub{values};
        sub.run(doc);
        if (sub.tooLarge) {
            why = file + ": its parameters expand to more than " + std::to_string(kMaxExpandedValues) + " values";
            return {};
        }
        if (!sub.missing.empty()) {
            why = file + ": \"${" + sub.missing + "}\" is not a declared parameter";
            return {};
        }
    } else if (!arguments.empty()) {
        // With no "parameters" declared every argument is unknown; the first one is named.
        why = "template \"" + name + "\" has no parameter \"" + arguments.begin().key() + "\"";
        return {};
    }
    // Inserted only after the last early return above, so a failed load does not leave its name
    // behind and make later attempts look like a cycle.
    cache->loading.insert(name);
    Builder b{world, {}, {}};
    b.ctx.file = file;
    b.ctx.world = &world;
    b.ctx.resolvePrefab = [&world](const std::string& n) { return SceneLoader::GetTemplate(world, n); };
    b.ctx.resolveObject = [&b](const std::string& p) { return b.resolveFrom(nullptr, p); };
    world.BeginTemplate();
    GameObject* root = b.readObject(doc, nullptr);
    // Deferred work runs before EndTemplate and while `b`, which it refers to, still exists.
    for (auto& d : b.ctx.deferred) d();
    world.EndTemplate();
    cache->loading.erase(name);
    Prefab p{name, Ref<GameObject>(root)};
    cache->loaded[key] = p;
    return p;
}
} // namespace

void SceneLoader::RegisterContentScenes(World& world) {
    std::vector<std::string> order;
    if (auto text = Resources::ReadText("scenes/build.json")) {
        Json doc;
        if (Resources::parse(*text, "scenes/build.json", doc) && doc.is_array())
            for (auto& n : doc)
                if (n.is_string()) order.push_back(n.get<std::string>());
    }
    // With the error code, a scenes folder that cannot be opened gives an empty loop and the
    // listed scenes are still registered.
    std::error_code ec;
    std::set<std::string> names(order.begin(), order.end());
    for (auto& e : fs::directory_iterator(Resources::Root() / "scenes", ec))
        if (e.path().extension() == ".json" && e.path().stem() != "build") names.insert(e.path().stem().string());
    for (const auto& n : names) {
        // The name is captured by copy because `names` ends with this function. The file is read
        // each time the loader runs, not now, so a listed scene without a file is reported only
        // when it is loaded.
        world.scenes().RegisterScene(n, [n](World& w, Scene&) {
            std::string file;
            auto text = Resources::ReadText("scenes/" + n, &file);
            if (!text) {
                Log::error("Scene file for '{}' is missing", n);
                return false;
            }
            Json doc;
            if (!Resources::parse(*text, file, doc)) return false;
            // One recorded error makes the load count as failed, although the objects that could
            // be built are already in the world.
            return Build(w, doc, file).errors == 0;
        });
    }
    world.scenes().SetBuildList(order);
}

} // namespace Engine
