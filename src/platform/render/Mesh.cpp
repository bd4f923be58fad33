/*
 * Builds triangle meshes, in code or from JSON text, and hands them out by name. A builder fills
 * the vertices and indices of a new Mesh and ends with Apply, which derives the bounds, turns
 * triangles to agree with their normals and raises the version. Normals must therefore be in place
 * before Apply runs. Find is the cached way in: it picks a builder by name or reads a content
 * file, and falls back to a marked box when that fails.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/core/Content.h"
#include "platform/core/Log.h"

namespace Engine {

namespace {
// Starts at 1 and is atomic, so meshes constructed on different threads still get distinct ids.
std::atomic<uint64_t> nextMeshId{1};

// Each call adds four vertices of its own, so faces that meet at an edge keep separate normals and
// the edge stays hard. The corners may wind either way, because Apply turns the triangles later.
void addQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    // a b c d go round the face; uv (0,0) at a, (1,1) at c.
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Latitude-longitude rings; `stretch` moves the upper half up and the lower half
// down, which turns a sphere into a capsule.
void addRoundBody(Mesh& m, int segments, int rings, float stretch) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto ringStart = [&](int) { return static_cast<uint32_t>(m.vertices.size()); };
    std::vector<uint32_t> starts;
    // With a stretch the equator is duplicated so each half keeps its own ring.
    std::vector<std::pair<float, float>> lats;  // (latitude angle, y offset)
    for (int r = 0; r <= rings; ++r) {
        float lat = Math::kPi * 0.5f - Math::kPi * r / rings;
        float off = stretch * (lat > 1e-6f ? 1.0f : lat < -1e-6f ? -1.0f : 0.0f);
        if (stretch > 0 && std::fabs(lat) <= 1e-6f) {
            lats.push_back({0, stretch});
            lats.push_back({0, -stretch});
        } else {
            lats.push_back({lat, off});
        }
    }
    for (auto [lat, off] : lats) {
        starts.push_back(ringStart(0));
        // The seam column is stored twice, with u = 0 and u = 1; sharing it would squeeze the
        // whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float lon = 2 * Math::kPi * s / segments;
            Vector3 n(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            // Maps the full height 1 + 2 * stretch to 0..1. At a capsule's top, n.y = 1 and off =
            // 0.5 give 0.5 + 1 / 2 = 1.
            float v = 0.5f + (n.y * 0.5f + off) / (1.0f + 2 * stretch);
            m.vertices.push_back({n * 0.5f + Vector3(0, off, 0), n, {static_cast<float>(s) / segments, v}});
        }
    }
    for (size_t r = 0; r + 1 < starts.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            // `a` and `b` lie on the upper ring, `d` and `c` below them. No wrap-round is needed,
            // since a ring holds segments + 1 vertices. Next to a pole, one of the two triangles
            // collapses to practically no area.
            uint32_t a = starts[r] + s, b = starts[r] + s + 1, c = starts[r + 1] + s + 1, d = starts[r + 1] + s;
            m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
        }
}

// A new box rather than the cached one, so that Find can mark it as a placeholder without touching
// the real "box".
std::shared_ptr<Mesh> placeholderBox(const std::string& name) {
    auto m = Mesh::Box();
    m->name = name;
    return m;
}
} // namespace

Mesh::Mesh() : id_(nextMeshId++) {}

void Mesh::Apply() {
    if (vertices.empty()) {
        bounds_ = {};
    } else {
        Vector3 lo = vertices[0].position, hi = lo;
        for (auto& v : vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        bounds_.center = (lo + hi) * 0.5f;
        bounds_.extents = (hi - lo) * 0.5f;
    }
    // Front faces are the ones whose (b-a)x(c-a) points along the vertex normals;
    // flipping the odd ones out keeps hand-written files and generators honest.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        auto& a = vertices[indices[i]];
        auto& b = vertices[indices[i + 1]];
        auto& c = vertices[indices[i + 2]];
        Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        // Swapping two corners reverses the winding. Box's front quad has a cross product of
        // (0,0,1) against a normal of (0,0,-1), so both its triangles are turned; a triangle
        // without area gives 0 and stays.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(indices[i + 1], indices[i + 2]);
    }
    ++version_;
}

// The cross product is left unnormalised: its length is twice the triangle's area, so large
// triangles weigh more at a shared vertex. A vertex used by one triangle gets that triangle's flat
// normal.
void Mesh::RecalculateNormals() {
    for (auto& v : vertices) v.normal = Vector3(0);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        auto &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
        Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += face;
        b.normal += face;
        c.normal += face;
    }
    // A vertex without triangles, or whose faces cancel out, has no direction to normalise and
    // gets straight up instead.
    for (auto& v : vertices) v.normal = glm::dot(v.normal, v.normal) > 1e-20f ? glm::normalize(v.normal) : Vector3(0, 1, 0);
}

std::shared_ptr<Mesh> Mesh::Box() {
    auto m = std::make_shared<Mesh>();
    m->name = "box";
    const float h = 0.5f;
    addQuad(*m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});  // front (towards -z)
    addQuad(*m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});      // back
    addQuad(*m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});  // left
    addQuad(*m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});      // right
    addQuad(*m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});      // top
    addQuad(*m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});  // bottom
    m->Apply();
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane() {
    auto m = std::make_shared<Mesh>();
    m->name = "plane";
    addQuad(*m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
    m->Apply();
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto m = std::make_shared<Mesh>();
    m->name = "quad";
    addQuad(*m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    m->Apply();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
    segments = std::max(segments, 3);
    auto m = std::make_shared<Mesh>();
    m->name = "cylinder";
    // Adds one circle of segments + 1 vertices and returns its first index. Wall rings get outward
    // normals and a u that runs round; cap rings get the flat cap normal and a disc cut from the
    // texture.
    auto ring = [&](float y, bool sideNormals, Vector3 capNormal, float v) {
        auto start = static_cast<uint32_t>(m->vertices.size());
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * Math::kPi * s / segments;
            Vector3 dir(std::sin(a), 0, std::cos(a));
            Vector2 uv = sideNormals ? Vector2(static_cast<float>(s) / segments, v) : Vector2(0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f);
            m->vertices.push_back({dir * 0.5f + Vector3(0, y, 0), sideNormals ? dir : capNormal, uv});
        }
        return start;
    };
    uint32_t lo = ring(-0.5f, true, {}, 0), hi = ring(0.5f, true, {}, 1);
    for (int s = 0; s < segments; ++s)
        m->indices.insert(m->indices.end(), {lo + s, lo + s + 1, hi + s + 1, lo + s, hi + s + 1, hi + s});
    // The caps have rim vertices of their own because their normals differ from the wall's. Both
    // use the same corner order, which suits the top; Apply turns the bottom one.
    for (float y : {0.5f, -0.5f}) {
        Vector3 n(0, y > 0 ? 1.0f : -1.0f, 0);
        auto centre = static_cast<uint32_t>(m->vertices.size());
        m->vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        uint32_t r = ring(y, false, n, 0);
        for (int s = 0; s < segments; ++s) m->indices.insert(m->indices.end(), {centre, r + s, r + s + 1});
    }
    m->Apply();
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "sphere";
    addRoundBody(*m, segments, rings, 0);
    m->Apply();
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "capsule";
    // An odd count is raised, 7 to 8, so that one latitude falls on the equator, where
    // addRoundBody splits the body to make the straight wall.
    addRoundBody(*m, segments, rings + (rings % 2), 0.5f);
    m->Apply();
    return m;
}

std::shared_ptr<Mesh> Mesh::FromJson(const std::string& text, const std::string& file) {
    Json doc;
    if (!Resources::parse(text, file, doc)) return nullptr;
    // A missing key counts as success and leaves `out` empty, which is how absent normals and uvs
    // are told apart from bad ones.
    auto numbers = [&](const char* key, size_t group, std::vector<float>& out) -> bool {
        if (!doc.is_object() || !doc.contains(key)) return true;
        const Json& a = doc[key];
        if (!a.is_array() || a.size() % group != 0) {
            Log::error("{}: mesh \"{}\" must be an array of {}-number groups", file, key, group);
            return false;
        }
        out.reserve(a.size());
        for (auto& x : a) {
            if (!x.is_number() || !std::isfinite(x.get<double>())) {
                Log::error("{}: mesh \"{}\" holds something that is not a finite number", file, key);
                return false;
            }
            out.push_back(x.get<float>());
        }
        return true;
    };
    std::vector<float> pos, nrm, uv;
    if (!doc.is_object() || !doc.contains("positions")) {
        Log::error("{}: a mesh needs \"positions\"", file);
        return nullptr;
    }
    if (!numbers("positions", 3, pos) || !numbers("normals", 3, nrm) || !numbers("uvs", 2, uv)) return nullptr;
    const size_t n = pos.size() / 3;
    if (n == 0) {
        Log::error("{}: a mesh without vertices", file);
        return nullptr;
    }
    if ((!nrm.empty() && nrm.size() / 3 != n) || (!uv.empty() && uv.size() / 2 != n)) {
        Log::error("{}: mesh \"normals\"/\"uvs\" must have one entry per position", file);
        return nullptr;
    }
    auto m = std::make_shared<Mesh>();
    m->name = file;
    m->vertices.resize(n);
    for (size_t i = 0; i < n; ++i) {
        m->vertices[i].position = {pos[3 * i], pos[3 * i + 1], pos[3 * i + 2]};
        if (!nrm.empty()) m->vertices[i].normal = {nrm[3 * i], nrm[3 * i + 1], nrm[3 * i + 2]};
        if (!uv.empty()) m->vertices[i].uv = {uv[2 * i], uv[2 * i + 1]};
    }
    if (doc.contains("indices")) {
        const Json& a = doc["indices"];
        if (!a.is_array() || a.size() % 3 != 0) {
            Log::error("{}: mesh \"indices\" must be an array of triangles (3 per triangle)", file);
            return nullptr;
        }
        for (auto& x : a) {
            // The sign is tested before the cast to unsigned. The range matters because
            // RecalculateNormals and Apply index the vertices with these values unchecked.
            if (!x.is_number_integer() || x.get<int64_t>() < 0 || static_cast<uint64_t>(x.get<int64_t>()) >= n) {
                Log::error("{}: mesh index {} is not a vertex (0..{})", file, x.dump(), n - 1);
                return nullptr;
            }
            m->indices.push_back(static_cast<uint32_t>(x.get<int64_t>()));
        }
    } else {
        // Three positions in a row form a triangle: 6 positions give 0 1 2 and 3 4 5.
        if (n % 3 != 0) {
            Log::error("{}: a mesh without \"indices\" needs 3 positions per triangle", file);
            return nullptr;
        }
        for (uint32_t i = 0; i < n; ++i) m->indices.push_back(i);
    }
    // Has to follow the indices, which it reads, and precede Apply, which orients by the normals.
    if (nrm.empty()) m->RecalculateNormals();
    for (auto& v : m->vertices)
        if (glm::dot(v.normal, v.normal) > 1e-20f) v.normal = glm::normalize(v.normal);
    m->Apply();
    return m;
}

std::shared_ptr<Mesh> Mesh::Find(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    // Held through the load, so two threads asking for the same new name build it once and the
    // second waits.
    std::lock_guard guard(lock);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Mesh> m;
    if (name == "box" || name == "cube") m = Box();
    else if (name == "plane") m = Plane();
    else if (name == "quad") m = Quad();
    else if (name == "cylinder") m = Cylinder();
    else if (name == "sphere") m = Sphere();
    else if (name == "capsule") m = Capsule();
    else {
        std::string file;
        // "tree" and "meshes/tree" lead to the same file, but the cache is keyed by the name as
        // given, so they become two meshes.
        std::string path = name.rfind("meshes/", 0) == 0 ? name : "meshes/" + name;
        auto text = Resources::ReadText(path, &file);
        if (!text) Log::error("Mesh '{}' not found (looked for content/{}[.json]); showing a placeholder", name, path);
        else m = FromJson(*text, file);
        if (!m) {
            if (text) Log::error("Mesh '{}' could not be read; showing a placeholder", name);
            m = placeholderBox(name);
            m->placeholder_ = true;
        }
    }
    // Placeholders are stored as well, so a failed name is not read again while the process runs.
    cache[name] = m;
    return m;
}

} // namespace Engine
