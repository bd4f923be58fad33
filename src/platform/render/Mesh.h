#pragma once
// Triangle meshes on the CPU: the built-in low-poly primitives and meshes read
// from content/meshes/*.json. The GL backend keeps one vertex and one index buffer
// per mesh and re-uploads when version() changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half sizes
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

class Mesh {
public:
    Mesh();
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles; winding follows the normals (see docs/render.md)

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    const Bounds& bounds() const { return bounds_; }
    // A mesh that stands in for one that could not be loaded (drawn with the checker texture).
    bool placeholder() const { return placeholder_; }

    // After editing vertices/indices: recomputes bounds, orients triangles to their
    // normals and bumps the version so the GPU copy is refreshed.
    void Apply();
    // Smooth normals from the triangles (for files that carry none).
    void RecalculateNormals();

    // --- built-in primitives, unit sized, centred on the origin ---
    static std::shared_ptr<Mesh> Box();                         // 1x1x1
    static std::shared_ptr<Mesh> Plane();                       // 1x1 in x-z, facing +y
    static std::shared_ptr<Mesh> Quad();                        // 1x1 in x-y, facing -z (towards a camera looking +z)
    static std::shared_ptr<Mesh> Cylinder(int segments = 16);   // radius 0.5, height 1
    static std::shared_ptr<Mesh> Sphere(int segments = 16, int rings = 10);  // radius 0.5
    static std::shared_ptr<Mesh> Capsule(int segments = 16, int rings = 8);  // radius 0.5, height 2 (like a character)

    // Mesh from JSON text: {"positions":[x,y,z,...], "normals":[...], "uvs":[u,v,...], "indices":[...]}.
    // nullptr after logging what is wrong.
    static std::shared_ptr<Mesh> FromJson(const std::string& text, const std::string& file);
    // "box", "plane", "quad", "cylinder", "sphere", "capsule", or a content file
    // "meshes/<name>.json" (also a path). Shared and cached; a missing or bad file is
    // logged once and answered with a placeholder box.
    static std::shared_ptr<Mesh> Find(const std::string& name);

private:
    uint64_t id_;
    uint64_t version_ = 1;
    Bounds bounds_;
    bool placeholder_ = false;
};

} // namespace Engine
