// Built-in primitives and the mesh file format.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

using namespace Engine;

namespace {

TEST(Mesh, PrimitivesAreClosedOutwardFacingAndUnitSized) {
    struct Case { std::shared_ptr<Mesh> mesh; Vector3 extents; };
    const Case cases[] = {{Mesh::Box(), {0.5f, 0.5f, 0.5f}}, {Mesh::Sphere(), {0.5f, 0.5f, 0.5f}},
                          {Mesh::Cylinder(), {0.5f, 0.5f, 0.5f}}, {Mesh::Capsule(), {0.5f, 1.0f, 0.5f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mesh->name);
        const Mesh& m = *c.mesh;
        // An assert, because the loop below reads indices in threes and would run past the end of
        // an uneven list.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        EXPECT_NEAR(glm::distance(m.bounds().extents, c.extents), 0, 1e-4f);
        EXPECT_NEAR(glm::length(m.bounds().center), 0, 1e-4f);
        double area = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position, cc = m.vertices[m.indices[i + 2]].position;
            Vector3 face = glm::cross(b - a, cc - a);
            // Half the cross product's length is the triangle's area. The total guards the loop
            // itself: a mesh with no triangles would pass every facing check, but its area of 0
            // fails the check after the loop.
            area += glm::length(face) * 0.5;
            if (glm::length(face) < 1e-7f) continue;  // pole slivers
            // Convex shapes round the origin: every front face looks away from the centre.
            EXPECT_GT(glm::dot(face, (a + b + cc) / 3.0f), 0) << "triangle " << i / 3;
        }
        EXPECT_GT(area, 1.0);
        for (auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
    }
}

TEST(Mesh, JsonFilesAreValidated) {
    struct Case { const char* text; bool ok; const char* logged; };
    // Without indices the positions are taken in order as a triangle. Index 3 is one past the last
    // of three points, five numbers don't split into points of three, and one uv pair can't serve
    // three points.
    const Case cases[] = {
        {R"({"positions":[0,0,0, 0,1,0, 1,0,0], "indices":[0,1,2]})", true, nullptr},
        {R"({"positions":[0,0,0, 0,1,0, 1,0,0]})", true, nullptr},
        {R"({"positions":[0,0,0, 0,1,0, 1,0,0], "indices":[0,1,3]})", false, "index 3"},
        {R"({"positions":[0,0,0, 0,1], "indices":[0,1,2]})", false, "positions"},
        {R"({"positions":[0,0,0, 0,1,0, 1,0,0], "uvs":[0,0], "indices":[0,1,2]})", false, "one entry per position"},
        {R"({"positions":[0,0,0, 0,"x",0, 1,0,0]})", false, "finite number"},
        {R"({"indices":[0,1,2]})", false, "needs \"positions\""},
        {R"([1,2)", false, "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh capture for each case, so that an earlier case's message can't satisfy this one.
        ScopedLogCapture log;
        auto m = Mesh::FromJson(c.text, "test.json");
        EXPECT_EQ(m != nullptr, c.ok);
        if (c.logged) EXPECT_TRUE(log.sink().contains(c.logged, LogLevel::Error));
        if (m) {
            EXPECT_EQ(m->indices.size(), 3u);
            // Normals worked out from the triangle, and the winding agrees with them.
            Vector3 n = m->vertices[0].normal;
            // The triangle lies in the plane z = 0, so its normal is +z or -z. Either will do
            // here; the check below ties the winding to it.
            EXPECT_NEAR(std::fabs(n.z), 1, 1e-5f);
            Vector3 face = glm::cross(m->vertices[m->indices[1]].position - m->vertices[m->indices[0]].position,
                                      m->vertices[m->indices[2]].position - m->vertices[m->indices[0]].position);
            EXPECT_GT(glm::dot(face, n), 0);
        }
    }
}

TEST(Mesh, GivenNormalsDecideTheWinding) {
    // The triangle is written clockwise for +z; its normals say -z, so it is turned round.
    auto m = Mesh::FromJson(R"({"positions":[0,0,0, 0,1,0, 1,0,0], "normals":[0,0,1, 0,0,1, 0,0,1]})", "t.json");
    ASSERT_TRUE(m);
    Vector3 face = glm::cross(m->vertices[m->indices[1]].position - m->vertices[m->indices[0]].position,
                              m->vertices[m->indices[2]].position - m->vertices[m->indices[0]].position);
    // As written, the edges (0,1,0) and (1,0,0) have the cross product (0,0,-1), against the given
    // normals (0,0,1). A positive z shows that the loader reordered the triangle to agree with
    // them.
    EXPECT_GT(face.z, 0);
    uint64_t v = m->version();
    m->Apply();
    // Apply has to raise the version even when no data was edited.
    EXPECT_GT(m->version(), v);
}

} // namespace
