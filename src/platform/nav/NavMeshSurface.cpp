/*
 * Gathers the scene's floors, static colliders and obstacle boxes as flat outlines with heights
 * and passes them to the world's NavMesh. BuildNavMesh joins CollectSources and settings into one
 * build and keeps the outcome in built_. A build is triggered by the scene-loaded event while the
 * component is enabled, by Start if none has succeeded yet, or by a direct call.
 */
#include "platform/nav/NavMeshSurface.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Floor.h"
#include "platform/physics/FloorPlane.h"
#include "platform/physics/PhysicsWorld.h"

namespace Engine {

namespace {

// A circle as the polygon around it, so the cut-out covers the whole circle.
std::vector<Vector2> circleOutline(const Vector2& c, float r) {
    constexpr int n = 12;
    // Corners placed on the circle itself would cut inside it between them. Dividing by the cosine
    // of half a step makes the sides touch the circle instead: with 12 corners and radius 1 they
    // sit at about 1.035.
    const float outer = r / std::cos(Math::kPi / n);
    std::vector<Vector2> out;
    for (int i = 0; i < n; ++i) {
        float a = 2 * Math::kPi * static_cast<float>(i) / n;
        out.emplace_back(c.x + outer * std::cos(a), c.y + outer * std::sin(a));
    }
    return out;
}

void addObstacle(NavMeshSources& src, const std::vector<FootprintShape>& shapes, float yMin, float yMax) {
    for (const auto& s : shapes) {
        NavMeshSources::Obstacle o;
        o.outline = s.circle ? circleOutline(s.center, s.radius) : s.points;
        o.yMin = yMin;
        o.yMax = yMax;
        src.obstacles.push_back(std::move(o));
    }
}

} // namespace

// Copied afresh for each build, so changed fields take effect at the next one.
NavMeshBuildSettings NavMeshSurface::settings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxClimb = maxClimb;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    return s;
}

NavMeshSources NavMeshSurface::CollectSources() const {
    NavMeshSources src;
    for (Floor* f : world().FindObjectsOfType<Floor>()) {
        if (!f->isActiveAndEnabled()) continue;
        std::vector<FootprintShape> shapes;
        float yMin, yMax;
        f->ComputeFootprint(shapes, yMin, yMax);
        for (auto& s : shapes) {
            if (s.circle) continue;
            NavMeshSources::Floor floor;
            floor.outline = s.points;
            floor.y = f->surfaceY();
            src.floors.push_back(std::move(floor));
        }
    }
    // Floors are left out here because they were collected above as walkable ground and would
    // otherwise block themselves.
    for (Collider* c : PhysicsWorld::Of(world()).colliders()) {
        // Moving things (anything with a body) are not part of the layout.
        if (c->isFloor() || c->isTriggerVolume() || c->attachedRigidbody()) continue;
        if (!MaskHasLayer(obstacleLayers, c->gameObject().layer())) continue;
        std::vector<FootprintShape> shapes;
        float yMin, yMax;
        c->ComputeFootprint(shapes, yMin, yMax);
        addObstacle(src, shapes, yMin, yMax);
    }
    for (NavMeshObstacle* o : world().FindObjectsOfType<NavMeshObstacle>()) {
        if (!o->isActiveAndEnabled()) continue;
        const Transform& t = o->transform();
        Vector3 wc = t.TransformPoint(o->center);
        // Half the box in world units: a size of 2 at scale 3 gives 3.
        Vector3 half = FloorPlane::AbsScale(t.lossyScale()) * FloorPlane::AbsScale(o->size) * 0.5f;
        // Only the turn within the floor plane is used; the vertical extent stays half.y to either
        // side of the center.
        float angle = FloorPlane::PlaneAngle(t.rotation());
        Vector2 c = FloorPlane::ToPlane(wc);
        Vector2 ax = FloorPlane::Rotate({half.x, 0}, angle);
        Vector2 az = FloorPlane::Rotate({0, half.z}, angle);
        FootprintShape s;
        // The corners go around the box in order, as a convex outline requires. Centered on 0 with
        // half sizes 1 and no turn: (-1,-1), (1,-1), (1,1), (-1,1).
        s.points = {c - ax - az, c + ax - az, c + ax + az, c - ax + az};
        addObstacle(src, {s}, wc.y - half.y, wc.y + half.y);
    }
    return src;
}

// After a failure the world has no mesh, since NavMesh::Build clears the old one first; built_
// then turns false even if an earlier build worked.
bool NavMeshSurface::BuildNavMesh() {
    built_ = NavMesh::Of(world()).Build(CollectSources(), settings());
    if (!built_) Log::warn("'{}': the navigation mesh could not be built", gameObject().name());
    return built_;
}

// The handler captures this, so OnDisable must remove it. It reads buildOnLoad when the event
// fires and rebuilds even if a mesh exists.
void NavMeshSurface::OnEnable() {
    sceneLoadedToken_ = world().scenes().sceneLoaded.add([this](Scene*) {
        if (buildOnLoad) BuildNavMesh();
    });
}

// Covers a component whose scene-loaded event did not lead to a build; built_ prevents a second
// one after a success.
void NavMeshSurface::Start() {
    if (buildOnLoad && !built_) BuildNavMesh();
}

// Only stops listening; the mesh and built_ stay as they are.
void NavMeshSurface::OnDisable() {
    world().scenes().sceneLoaded.remove(sceneLoadedToken_);
    sceneLoadedToken_ = 0;
}

void NavMeshSurface::Fields(FieldList<NavMeshSurface>& f) {
    f("agentRadius", &NavMeshSurface::agentRadius)("agentHeight", &NavMeshSurface::agentHeight)(
        "maxClimb", &NavMeshSurface::maxClimb)("cellSize", &NavMeshSurface::cellSize)(
        "cellHeight", &NavMeshSurface::cellHeight)("obstacleLayers", &NavMeshSurface::obstacleLayers)(
        "buildOnLoad", &NavMeshSurface::buildOnLoad);
}

// Both are in the object's own space; CollectSources applies its position, turn and scale.
void NavMeshObstacle::Fields(FieldList<NavMeshObstacle>& f) {
    f("center", &NavMeshObstacle::center)("size", &NavMeshObstacle::size);
}

} // namespace Engine

BOUTIQUE_COMPONENT(Engine::NavMeshSurface)
BOUTIQUE_COMPONENT(Engine::NavMeshObstacle)
