// Content check: a store is authored from templates, so a scene or template file
// that holds the same large subtree twice (pasted and then recoloured or moved) is
// flagged, naming the file and the paths of every copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Content.h"

using Engine::Json;

namespace {

// A subtree this large (objects, itself included) is worth a template.
constexpr int kLargeSubtree = 8;

struct Place {
    std::string file;
    std::string path;
};

struct Repeat {
    int objects = 0;
    std::vector<Place> places;
};

// The shape of an object: its members other than name and placement, its
// components' types and field names, and its children's shapes, in order. Field
// values are left out on purpose: copies that differ only in colours, sizes or
// positions are still copies.
struct ShapeIndex {
    struct Seen {
        int objects = 0;
        std::vector<Place> places;
    };
    std::map<std::string, Seen> byShape;
    // Per place, the shape of the subtree there, so nested copies can be told apart.
    std::map<std::pair<std::string, std::string>, std::string> shapeAt;

    std::string walk(const Json& o, const std::string& file, const std::string& parentPath, int& objects) {
        if (!o.is_object()) return "?";
        std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "GameObject";
        std::string path = parentPath + "/" + name;
        std::string shape = "{";
        static const std::set<std::string> placement{"name", "position", "rotation", "scale", "children", "components"};
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!placement.count(it.key())) shape += it.key() + (it.key() == "template" ? "=" + it.value().dump() : "") + ",";
        shape += "|";
        if (o.contains("components") && o["components"].is_array())
            for (const auto& c : o["components"]) {
                if (!c.is_object()) continue;
                shape += c.contains("type") ? c["type"].dump() : "?";
                shape += "(";
                for (auto it = c.begin(); it != c.end(); ++it)
                    if (it.key() != "type") shape += it.key() + ",";
                shape += ")";
            }
        shape += "|";
        int mine = 1;
        if (o.contains("children") && o["children"].is_array())
            for (const auto& ch : o["children"]) {
                int below = 0;
                shape += walk(ch, file, path, below) + ",";
                mine += below;
            }
        shape += "}";
        objects = mine;
        if (mine >= kLargeSubtree) {
            auto& seen = byShape[shape];
            seen.objects = mine;
            seen.places.push_back({file, path});
            shapeAt[{file, path}] = shape;
        }
        return shape;
    }

    void add(const std::string& file, const Json& doc) {
        int objects = 0;
        if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array()) {
            for (const auto& o : doc["objects"]) walk(o, file, "", objects);
        } else if (doc.is_object()) {
            walk(doc, file, "", objects);  // a template file is one object
        }
    }

    // Shapes seen more than once, largest first. A copy nested inside a copy that is
    // itself reported is left out: templating the outer one removes it as well.
    std::vector<Repeat> repeats() const {
        std::vector<std::pair<std::string, Seen>> found;
        for (const auto& [shape, seen] : byShape)
            if (seen.places.size() > 1) found.emplace_back(shape, seen);
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second.objects > b.second.objects; });
        std::vector<Repeat> out;
        std::vector<Place> reported;
        auto inside = [&](const Place& p) {
            return std::any_of(reported.begin(), reported.end(), [&](const Place& r) {
                return r.file == p.file && p.path.size() > r.path.size() && p.path.compare(0, r.path.size() + 1, r.path + "/") == 0;
            });
        };
        for (const auto& [shape, seen] : found) {
            if (std::all_of(seen.places.begin(), seen.places.end(), inside)) continue;
            out.push_back({seen.objects, seen.places});
            reported.insert(reported.end(), seen.places.begin(), seen.places.end());
        }
        return out;
    }
};

std::string describe(const std::vector<Repeat>& repeats) {
    std::string s;
    for (const auto& r : repeats) {
        s += "a subtree of " + std::to_string(r.objects) + " objects is repeated; make it a template (content/templates/) and place it with overrides:\n";
        for (const auto& p : r.places) s += "    " + p.file + ": " + p.path + "\n";
    }
    return s;
}

// A rack-like object of 4 + `children` objects, with its card coloured `tint`.
std::string rack(const std::string& name, const std::string& tint, int children) {
    std::string kids;
    for (int i = 0; i < children; ++i)
        kids += std::string(i ? "," : "") + R"({"name": "Item )" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
                R"(, 0, 0], "components": [{"type": "MeshRenderer", "color": ")" + tint + R"("}]})";
    return R"({"name": ")" + name + R"(", "position": [0, 0, 1], "components": [{"type": "Rack"}], "children": [
      {"name": "Label", "children": [{"name": "Card", "components": [{"type": "MeshRenderer", "color": ")" +
           tint + R"("}]}]},
      {"name": "Goods", "children": [)" + kids + "]}]}";
}

} // namespace

TEST(RepeatedContent, PastedSubtreesAreFlaggedWithFileAndPathsAndTemplatedOnesAreNot) {
    const std::string big = rack("Rack 1", "#ff0000", 6), bigBlue = rack("Rack 2", "#0000ff", 6);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // file name, text
        std::vector<std::vector<std::string>> expected;          // per repeat: "file: path" of every copy
    } cases[] = {
        {"two pasted racks that differ only in colour and place",
         {{"scenes/Store.json", R"({"objects": [{"name": "Racks", "children": [)" + big + "," + bigBlue + "]}]}"}},
         {{"scenes/Store.json: /Racks/Rack 1", "scenes/Store.json: /Racks/Rack 2"}}},
        {"a copy in one scene and one in a template",
         {{"scenes/Store.json", R"({"objects": [)" + big + "]}"}, {"templates/Rack.json", bigBlue}},
         {{"scenes/Store.json: /Rack 1", "templates/Rack.json: /Rack 2"}}},
        {"racks placed from a template",
         {{"scenes/Store.json", R"({"objects": [{"name": "Rack 1", "template": "Rack", "arguments": {"tint": "#ff0000"}},
                                               {"name": "Rack 2", "template": "Rack", "arguments": {"tint": "#0000ff"}}]})"},
          {"templates/Rack.json", big}},
         {}},
        {"small repeated pieces are left alone",
         {{"scenes/Store.json", R"({"objects": [)" + rack("Rack 1", "#ff0000", 2) + "," + rack("Rack 2", "#ff0000", 2) + "]}"}},
         {}},
        {"racks with other goods are different shapes",
         {{"scenes/Store.json", R"({"objects": [)" + rack("Rack 1", "#ff0000", 6) + "," + rack("Rack 2", "#ff0000", 7) + "]}"}},
         {}},
    };
    for (const auto& c : cases) {
        ShapeIndex index;
        for (const auto& [file, text] : c.files) index.add(file, Json::parse(text));
        auto repeats = index.repeats();
        std::vector<std::vector<std::string>> got;
        for (const auto& r : repeats) {
            got.emplace_back();
            for (const auto& p : r.places) got.back().push_back(p.file + ": " + p.path);
        }
        EXPECT_EQ(got, c.expected) << c.what << "\n" << describe(repeats);
    }
}

TEST(RepeatedContent, ACopyInsideARepeatedSubtreeIsReportedOnlyThroughTheOuterOne) {
    // Each rack's goods list (9 objects) is large enough on its own; two racks pasted
    // give one report, not one for the racks and another for their goods lists.
    ShapeIndex index;
    index.add("scenes/Store.json", Json::parse(R"({"objects": [)" + rack("A", "#ff0000", 8) + "," + rack("B", "#00ff00", 8) + "]}"));
    auto repeats = index.repeats();
    ASSERT_EQ(repeats.size(), 1u) << describe(repeats);
    EXPECT_EQ(repeats[0].objects, 12);
    ASSERT_EQ(repeats[0].places.size(), 2u);
    EXPECT_EQ(repeats[0].places[0].path, "/A");
}

TEST(RepeatedContent, ShippedScenesAndTemplatesHoldNoLargeRepeatedSubtrees) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(BOUTIQUE_SOURCE_DIR) / "content";
    ShapeIndex index;
    int files = 0;
    for (const char* folder : {"scenes", "templates"}) {
        for (const auto& e : fs::directory_iterator(root / folder)) {
            if (e.path().extension() != ".json" || e.path().filename() == "build.json") continue;
            const std::string rel = fs::relative(e.path(), root).string();
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Json doc;
            ASSERT_TRUE(Engine::Resources::parse(text, rel, doc)) << rel;
            index.add(rel, doc);
            ++files;
        }
    }
    EXPECT_GT(files, 10);
    auto repeats = index.repeats();
    EXPECT_TRUE(repeats.empty()) << describe(repeats);
}
