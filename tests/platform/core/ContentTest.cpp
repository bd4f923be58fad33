/*
 * Small JSON documents are built into worlds, and the resulting objects, fields, references and
 * logged errors are compared with what the text says. Overrides put JSON text in the place of
 * content files, keyed by their path; they are shared by the whole process, so they are set before
 * the load that needs them and the fixture clears them after each test. A log capture likewise has
 * to exist before the load whose messages it checks. The final test leaves the inline data and
 * runs the real content folder through the same loaders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/Singleton.h"
#include "frame/StaticSettingsAsset.h"
#include "platform/core/Content.h"
#include "platform/core/World.h"

using namespace Engine;

namespace {

enum class Mood { Calm, Angry };

// Holds one field for each kind of value the tests load: text, numbers, enum, vector, colour,
// object and component references, and a template. The defaults matter, as a rejected value must
// leave them in place.
class Sign : public Component {
public:
    std::string text = "default";
    float size = 1;
    int count = 0;
    Mood mood = Mood::Calm;
    Vector3 offset{0, 0, 0};
    Color tint;
    Ref<GameObject> target;
    Ref<Sign> other;
    Prefab spawn;
    // These names are the keys accepted in JSON. A key that is not listed, such as "colour", is
    // reported as an unknown field, so a new member needs an entry here before a scene can set it.
    static void Fields(FieldList<Sign>& f) {
        f("text", &Sign::text)("size", &Sign::size)("count", &Sign::count)("mood", &Sign::mood)("offset", &Sign::offset)(
            "tint", &Sign::tint)("target", &Sign::target)("other", &Sign::other)("spawn", &Sign::spawn);
    }
};
BOUTIQUE_COMPONENT(Sign)

struct TuningRecord {
    float speed = 3;
    // 64 bits wide because the test loads 8589934592, which is 2 to the power 33 and does not fit
    // an int.
    int64_t bigMoney = 0;
    std::vector<int> ladder;
    static void Fields(FieldList<TuningRecord>& f) { f("speed", &TuningRecord::speed)("bigMoney", &TuningRecord::bigMoney)("ladder", &TuningRecord::ladder); }
};
// Starts without a settings file, so that the first look-up fails and the remembered failure can
// be tested.
struct MissingRecord {
    int x = 0;
    static void Fields(FieldList<MissingRecord>& f) { f("x", &MissingRecord::x); }
};

class Manager : public Brindlex::Utilities::Singleton<Manager> {
public:
    int awakeBodies = 0;
    void Awake() override {
        // A duplicate leaves here, so awakeBodies counts only the instance that was accepted.
        if (!RegisterInstance()) return;
        ++awakeBodies;
    }
};
BOUTIQUE_COMPONENT(Manager)

struct ContentFixture : ::testing::Test {
    // An override left behind would feed its text to a later test that asks for the same path.
    void TearDown() override { Resources::ClearOverrides(); }
};

} // namespace

// The spellings a scene may use; another one, such as "Sleepy", is an error and does not change
// the field.
BOUTIQUE_ENUM_NAMES(Mood, {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}})

TEST_F(ContentFixture, SceneFileBuildsObjectsFieldsAndReferences) {
    // Needed before Build: the two Bag objects and the "spawn" field all resolve to this template.
    Resources::SetOverride("templates/Bag.json", R"({"name": "Bag", "components": [{"type": "Sign", "text": "bag"}]})");
    World w;
    Json doc = Json::parse(R"({"objects": [
      {"name": "Store", "position": [1, 0, 2], "children": [
        {"name": "Rack", "rotation": [0, 90, 0], "components": [
          {"type": "Sign", "text": "hello", "size": 2.5, "count": 3, "mood": "Angry", "offset": [1, 2, 3],
           "tint": "#ff8000", "target": "..", "other": "/Door", "spawn": "Bag"}]}]},
      {"name": "Door", "active": false, "layer": 4, "tag": "Exit", "components": [{"type": "Sign", "enabled": false}]},
      {"name": "Bag 1", "template": "Bag", "position": [5, 0, 0], "components": [{"type": "Sign", "count": 9}]},
      {"name": "Bag 2", "template": "Bag", "components": [{"type": "Sign", "count": 1}, {"type": "Sign", "text": "second"}]}
    ]})");
    ScopedLogCapture cap;
    auto result = SceneLoader::Build(w, doc, "test.json");
    // On failure the first captured message is printed, since the bare count would not tell which
    // field was refused.
    EXPECT_EQ(result.errors, 0) << (cap.sink().lines.empty() ? "" : cap.sink().lines[0].message);
    ASSERT_EQ(result.roots.size(), 4u);
    auto* rack = w.Find("/Store/Rack");
    ASSERT_NE(rack, nullptr);
    auto* s = rack->GetComponent<Sign>();
    EXPECT_EQ(s->text, "hello");
    EXPECT_FLOAT_EQ(s->size, 2.5f);
    EXPECT_EQ(s->mood, Mood::Angry);
    EXPECT_FLOAT_EQ(s->offset.z, 3);
    // The green part of #ff8000 is hex 80, which is 128 of 255.
    EXPECT_FLOAT_EQ(s->tint.g, 128 / 255.0f);
    // ".." is taken from the object that owns the component: Rack's parent is Store, the first
    // root.
    EXPECT_EQ(s->target.get(), result.roots[0]);
    auto* door = result.roots[1];
    // The path names an object but the field wants a Sign, so the reference ends at the Sign on
    // Door. Door also comes after Rack in the document, so references can only be bound once all
    // the objects exist.
    EXPECT_EQ(s->other.get(), door->GetComponent<Sign>());
    EXPECT_FALSE(door->activeSelf());
    EXPECT_EQ(door->layer(), 4);
    EXPECT_EQ(door->tag(), "Exit");
    EXPECT_FALSE(door->GetComponent<Sign>()->enabled());
    ASSERT_TRUE(s->spawn);
    EXPECT_EQ(w.Find("Bag"), nullptr);  // templates are hidden from look-ups
    auto* bag1 = result.roots[2];
    EXPECT_EQ(bag1->GetComponent<Sign>()->text, "bag");  // from the template
    EXPECT_EQ(bag1->GetComponent<Sign>()->count, 9);     // overridden by the scene
    // The scene's Sign entry was merged into the template's Sign instead of adding another.
    EXPECT_EQ(bag1->GetComponents<Sign>().size(), 1u);
    // Two entries of one type are two components: the first overrides the template's, the second is added.
    auto bag2Signs = result.roots[3]->GetComponents<Sign>();
    ASSERT_EQ(bag2Signs.size(), 2u);
    EXPECT_EQ(bag2Signs[0]->text, "bag");
    EXPECT_EQ(bag2Signs[0]->count, 1);
    EXPECT_EQ(bag2Signs[1]->text, "second");
    // Rack gives no position, so it sits at its parent's (1, 0, 2); its own rotation does not move
    // it.
    Vector3 p = rack->transform().position();
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.z, 2);
    auto* spawned = w.Instantiate(*s->spawn.get());
    EXPECT_EQ(spawned->GetComponent<Sign>()->text, "bag");
}

TEST_F(ContentFixture, TemplateParametersTakeTheInstanceArgumentsOrTheDefaults) {
    // A parameter stands for a whole value of any kind; a nested instance passes its
    // own parameter on; a text that only contains "$" is left alone.
    Resources::SetOverride("templates/Swatch.json", R"({"name": "Swatch", "parameters": {"tint": "#ffffff", "size": 1},
      "components": [{"type": "Sign", "tint": "${tint}", "size": "${size}", "text": "$5 ${tint"}]})");
    // Values pass through two levels. For Blue, "accent" is #0000ff, Stand hands it to Swatch as
    // "tint", and the Sign ends with blue 1 and red 0. "at" is an array, which shows that a
    // placeholder can be replaced by more than text.
    Resources::SetOverride("templates/Stand.json", R"({"name": "Stand", "parameters": {"accent": "#ff0000", "at": [0, 0, 0]},
      "components": [{"type": "Sign", "target": "Swatch"}],
      "children": [{"name": "Swatch", "template": "Swatch", "position": "${at}", "arguments": {"tint": "${accent}"}}]})");
    World w;
    Json doc = Json::parse(R"({"objects": [
      {"name": "Red", "template": "Stand"},
      {"name": "Blue", "template": "Stand", "arguments": {"accent": "#0000ff", "at": [0, 2, 0]}},
      {"name": "Blue Again", "template": "Stand", "arguments": {"at": [0, 2, 0], "accent": "#0000ff"}}
    ]})");
    ScopedLogCapture cap;
    auto result = SceneLoader::Build(w, doc, "stands.json");
    EXPECT_EQ(result.errors, 0) << (cap.sink().lines.empty() ? "" : cap.sink().lines[0].message);
    ASSERT_EQ(result.roots.size(), 3u);
    auto swatch = [&](const char* path) { return w.Find(path)->GetComponent<Sign>(); };
    EXPECT_FLOAT_EQ(swatch("/Red/Swatch")->tint.r, 1);
    EXPECT_FLOAT_EQ(swatch("/Red/Swatch")->tint.b, 0);
    EXPECT_FLOAT_EQ(swatch("/Blue/Swatch")->tint.r, 0);
    EXPECT_FLOAT_EQ(swatch("/Blue/Swatch")->tint.b, 1);
    // Stand passes no "size", so Swatch's own default applies, and it arrives as a number although
    // the placeholder is written as a string.
    EXPECT_FLOAT_EQ(swatch("/Blue/Swatch")->size, 1);
    // The placeholder is never closed, so the text stays as written even though "tint" is a
    // declared parameter.
    EXPECT_EQ(swatch("/Blue/Swatch")->text, "$5 ${tint");
    EXPECT_FLOAT_EQ(w.Find("/Blue/Swatch")->transform().localPosition().y, 2);
    // Red gives no arguments, so "at" falls back to Stand's [0, 0, 0].
    EXPECT_FLOAT_EQ(w.Find("/Red/Swatch")->transform().localPosition().y, 0);
    // The reference inside the template points at each instance's own child.
    EXPECT_EQ(result.roots[1]->GetComponent<Sign>()->target.get(), w.Find("/Blue/Swatch"));
    // Arguments are matched by name, not by their order.
    EXPECT_FLOAT_EQ(swatch("/Blue Again/Swatch")->tint.b, 1);
    EXPECT_FLOAT_EQ(w.Find("/Blue Again/Swatch")->transform().localPosition().y, 2);
}

TEST_F(ContentFixture, TemplateParameterMistakesNameTheTemplateAndTheParameter) {
    Resources::SetOverride("templates/Swatch.json", R"({"name": "Swatch", "parameters": {"tint": "#ffffff"},
      "components": [{"type": "Sign", "tint": "${tint}"}]})");
    Resources::SetOverride("templates/Loose.json", R"({"name": "Loose", "parameters": {"tint": "#ffffff"},
      "components": [{"type": "Sign", "text": "${label}"}]})");
    Resources::SetOverride("templates/Plain.json", R"({"name": "Plain", "components": [{"type": "Sign"}]})");
    Resources::SetOverride("templates/Odd.json", R"({"name": "Odd", "parameters": [1], "components": [{"type": "Sign"}]})");
    // A small file that would name a 1001-value default 2000 times is refused, not built.
    std::string big = "0", uses;
    // The leading "0" plus 1000 more makes 1001 values. Named 2000 times they would expand to
    // 2002000, about twice the limit of 1000000.
    for (int i = 0; i < 1000; ++i) big += ",0";
    for (int i = 0; i < 2000; ++i) uses += std::string(i ? "," : "") + R"({"name": "P", "scale": "${big}"})";
    Resources::SetOverride("templates/Huge.json",
                           R"({"name": "Huge", "parameters": {"big": [)" + big + R"(]}, "children": [)" + uses + "]}");
    struct Case {
        const char* object;
        const char* error;
    } cases[] = {
        {R"({"name": "A", "template": "Swatch", "arguments": {"colour": "#000000"}})", R"(template "Swatch" has no parameter "colour")"},
        {R"({"name": "A", "template": "Plain", "arguments": {"tint": "#000000"}})", R"(template "Plain" has no parameter "tint")"},
        {R"({"name": "A", "template": "Loose"})", R"(templates/Loose.json: "${label}" is not a declared parameter)"},
        {R"({"name": "A", "template": "Odd"})", R"(templates/Odd.json: "parameters" must be an object of defaults)"},
        {R"({"name": "A", "template": "Huge"})", "templates/Huge.json: its parameters expand to more than 1000000 values"},
        {R"({"name": "A", "template": "Swatch", "arguments": ["#000000"]})", "field 'arguments': expected an object of parameter values"},
        {R"({"name": "A", "arguments": {"tint": "#000000"}})", "field 'arguments': arguments without a template"},
        {R"({"name": "A", "parameters": {"tint": "#000000"}})", "field 'parameters': unknown object member"},
    };
    // A new world and a new capture for each case keep the error count exact, and an "A" built by
    // an earlier case cannot satisfy the look-up.
    for (const auto& c : cases) {
        World w;
        ScopedLogCapture cap;
        auto result = SceneLoader::Build(w, Json::parse(std::string(R"({"objects": [)") + c.object + "]}"), "scene.json");
        // Exactly one: a mistake must not be reported again by a later stage of the load.
        EXPECT_EQ(result.errors, 1) << c.object;
        EXPECT_TRUE(cap.sink().contains(c.error, LogLevel::Error)) << c.object << " should log " << c.error;
        // The object itself still loads, without the template's parts.
        EXPECT_NE(w.Find("A"), nullptr) << c.object;
    }
}

TEST_F(ContentFixture, BadDataIsReportedWithFileObjectAndFieldAndTheRestLoads) {
    World w;
    Json doc = Json::parse(R"({"objects": [
      {"name": "A", "components": [
        {"type": "Sign", "size": "big", "count": 1.5, "mood": "Sleepy", "colour": 1, "target": "/Nowhere", "text": "kept"},
        {"type": "NoSuchThing"}], "wings": 2},
      {"name": "B", "components": [{"type": "Sign", "count": 4}]}
    ]})");
    ScopedLogCapture cap;
    auto result = SceneLoader::Build(w, doc, "broken.json");
    // Five come from the first Sign (size, count, mood, colour, target), one from the unknown
    // component type and one from "wings".
    EXPECT_EQ(result.errors, 7);
    auto has = [&](const char* s) { return cap.sink().contains(s, LogLevel::Error); };
    EXPECT_TRUE(has("broken.json: object '/A', component Sign, field 'size': expected a number, found a string"));
    EXPECT_TRUE(has("field 'count': expected an integer"));
    EXPECT_TRUE(has("field 'mood': unknown value \"Sleepy\""));
    EXPECT_TRUE(has("field 'colour': unknown field of Sign"));
    EXPECT_TRUE(has("field 'target': no object at \"/Nowhere\""));
    EXPECT_TRUE(has("unknown component type \"NoSuchThing\""));
    EXPECT_TRUE(has("object '/A', field 'wings': unknown object member"));
    auto* a = w.Find("A")->GetComponent<Sign>();
    // "text" is the last key in an entry with five bad ones, so an error skips its own field and
    // not the rest of the component.
    EXPECT_EQ(a->text, "kept");
    EXPECT_FLOAT_EQ(a->size, 1);  // default kept
    EXPECT_EQ(w.Find("B")->GetComponent<Sign>()->count, 4);
}

TEST_F(ContentFixture, SettingsRecordsLoadByTypeNameAndMissingOnesAreTriedOnceUntilReloaded) {
    using Brindlex::Utilities::StaticSettingsAsset;
    ScopedLogCapture cap;
    // The cached instance is static and may have been filled earlier in the same process, so the
    // test begins by dropping it.
    StaticSettingsAsset<MissingRecord>::ResetInstance();
    EXPECT_EQ(StaticSettingsAsset<MissingRecord>::Instance(), nullptr);
    Resources::SetOverride("Settings/MissingRecord.json", R"({"x": 5})");
    // The file is there by now, but the earlier miss is remembered until ResetInstance.
    EXPECT_EQ(StaticSettingsAsset<MissingRecord>::Instance(), nullptr);  // not tried again on every access
    StaticSettingsAsset<MissingRecord>::ResetInstance();                 // a content reload tries again
    ASSERT_NE(StaticSettingsAsset<MissingRecord>::Instance(), nullptr);
    EXPECT_EQ(StaticSettingsAsset<MissingRecord>::Instance()->x, 5);

    Resources::SetOverride("Settings/TuningRecord.json", R"({"type": "TuningRecord", "speed": 4.5, "bigMoney": 8589934592, "ladder": [1, 2, "x"]})");
    auto* t = StaticSettingsAsset<TuningRecord>::Instance();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->speed, 4.5f);
    EXPECT_EQ(t->bigMoney, 8589934592LL);
    // The bad element keeps its place in the list, so the size stays 3 and the message can name
    // index 2.
    EXPECT_EQ(t->ladder.size(), 3u);
    EXPECT_TRUE(cap.sink().contains("field 'ladder[2]': expected an integer"));

    // A record file of another type is not taken.
    Resources::SetOverride("Settings/Other.json", R"({"type": "TuningRecord", "x": 1})");
    // A "type" that is present must match the record asked for. MissingRecord.json above has none
    // and is accepted.
    EXPECT_EQ(Resources::LoadRecord<MissingRecord>("Settings/Other"), nullptr);
    // Paths never leave the content folder.
    EXPECT_FALSE(Resources::ReadText("../etc/passwd").has_value());
    // An absolute path is a case of its own: it contains no "..", and joining it to a root with
    // std::filesystem would discard the root.
    EXPECT_FALSE(Resources::ReadText("/etc/passwd").has_value());
}

TEST_F(ContentFixture, DuplicateSingletonIsDestroyedWithAWarning) {
    World w;
    ScopedLogCapture cap;
    auto* first = w.CreateGameObject("First")->AddComponent<Manager>();
    auto* second = w.CreateGameObject("Second");
    // Follows the object's life, so its end can be checked below; the raw pointer dangles once the
    // duplicate is destroyed.
    Ref<GameObject> h(second);
    // Awake runs inside this call and destroys Second at once: no world step follows before the
    // checks.
    second->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_TRUE(Manager::Exists());
    EXPECT_FALSE(h);
    EXPECT_EQ(first->awakeBodies, 1);
    EXPECT_TRUE(cap.sink().contains("Синглтон Manager уже существует. Уничтожаем Second...", LogLevel::Warning));
    // The pointer "first" is dead after this line, so only the static Exists may be asked.
    w.DestroyImmediate(&first->gameObject());
    EXPECT_FALSE(Manager::Exists());  // an instance whose object is gone counts as absent
}

TEST(ShippedContent, EveryContentFileLoadsWithoutErrors) {
    namespace fs = std::filesystem;
    // Taken from the source tree, so the result does not depend on the directory the tests are
    // started in.
    fs::path root = fs::path(BOUTIQUE_SOURCE_DIR) / "content";
    Resources::SetRoot(root);
    int checked = 0;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".json") continue;
        std::string rel = fs::relative(e.path(), root).string();
        // One capture per file, so a message printed on failure belongs to the file being checked.
        ScopedLogCapture cap;
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Json doc;
        ASSERT_TRUE(Resources::parse(text, rel, doc)) << rel;
        World w;
        // rfind with start 0 can match only at the beginning, which makes it a prefix test.
        if (rel.rfind("scenes/", 0) == 0 && e.path().filename() != "build.json") {
            EXPECT_EQ(SceneLoader::Build(w, doc, rel).errors, 0) << rel << ": " << (cap.sink().lines.empty() ? "" : cap.sink().lines[0].message);
        } else if (rel.rfind("templates/", 0) == 0) {
            EXPECT_TRUE(SceneLoader::GetTemplate(w, e.path().stem().string())) << rel;
            // GetTemplate gives back a template and no error count, so field errors have to be
            // counted in the log.
            EXPECT_EQ(cap.sink().count(LogLevel::Error), 0) << rel << ": " << (cap.sink().lines.empty() ? "" : cap.sink().lines[0].message);
        } else if (rel.rfind("Settings/", 0) == 0) {
            // A settings record is named after its type; every field must be known and well typed.
            ASSERT_TRUE(doc.is_object()) << rel;
            // An explicit "type" wins over the file name, which lets a record file be named
            // differently from its type.
            std::string type = doc.contains("type") && doc["type"].is_string() ? doc["type"].get<std::string>() : e.path().stem().string();
            const TypeInfo* info = Registry::find(type);
            // Component types are registered too, so the name alone is not enough: checkRecord
            // must be set before it is called.
            ASSERT_TRUE(info && info->checkRecord) << rel << ": no record type " << type;
            LoadContext ctx;
            ctx.file = rel;
            info->checkRecord(doc, ctx);
            EXPECT_EQ(ctx.errors, 0) << rel << ": " << (cap.sink().lines.empty() ? "" : cap.sink().lines[0].message);
        }
        ++checked;
    }
    // An empty folder would otherwise pass without a single check.
    EXPECT_GT(checked, 0);
    // The root outlives this test, so it must not stay pointed at the source tree.
    Resources::SetRoot("content");
}
