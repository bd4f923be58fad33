/*
 * Turns floor and obstacle outlines into a Detour mesh and answers nearest-point and path queries
 * on it. Build runs the Recast stages in order on local objects and hands the mesh and its query
 * to the shared Impl as its last step, so the queries see a complete mesh or none. Points are
 * snapped to the mesh by Impl::nearest before a path is searched. RequestPath queues work stamped
 * with the current frame, and the hook added in the constructor runs ProcessRequests, which
 * calculates what earlier frames asked for and calls back.
 */
#include "platform/nav/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Engine {

namespace {

// Sizes of the stack buffers in CalculatePath. A route through more polygons than this is cut off,
// ends on a polygon other than the goal's and is reported as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;

// Detour and Recast objects come from the libraries' own allocators, so they must go back through
// the matching free function and not through delete.
struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
// The free function is a template argument, so the deleter holds no state. The aliases below let
// every early return in Build release the stages made so far.
template <class T, void (*F)(T*)> struct RcDeleter {
    void operator()(T* p) const { F(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourPtr = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Recast reports through its context; ours goes to the engine log.
class LogContext : public rcContext {
public:
    LogContext() : rcContext(true) {}
protected:
    // Only errors and warnings are passed on; progress messages are dropped.
    void doLog(const rcLogCategory category, const char* msg, const int) override {
        if (category == RC_LOG_ERROR) Log::error("Navigation mesh build: {}", msg);
        else if (category == RC_LOG_WARNING) Log::warn("Navigation mesh build: {}", msg);
    }
};

// Detour keeps 16 flag bits per polygon, so only areas 0 to 15 can be selected. A mask of -1
// becomes 0xffff and matches all of them; a mask of 0 matches nothing.
unsigned short includeFlags(int areaMask) { return static_cast<unsigned short>(areaMask & 0xffff); }

// Gone, or on its way out at the end of this frame.
bool requesterGone(const Ref<Object>& r) {
    // An empty reference counts as gone. A component also counts as gone when its game object is
    // being destroyed, even if it is not marked itself. Any other kind of object is present as
    // long as the reference yields it.
    Object* o = r.get();
    if (!o) return true;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g->isBeingDestroyed();
    if (auto* c = dynamic_cast<Component*>(o)) return c->isBeingDestroyed() || c->gameObject().isBeingDestroyed();
    return false;
}

} // namespace

// The query keeps a plain pointer to the mesh. Members are destroyed in reverse order, so
// declaring the mesh first makes the query go before it; keep this order.
struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    int polys = 0;

    void filterFor(int areaMask, dtQueryFilter& f) const {
        f.setIncludeFlags(includeFlags(areaMask));
        f.setExcludeFlags(0);
    }

    // Nearest polygon within a box of half size `extent`; true only when what it
    // found is provably the nearest within that distance.
    bool nearestWithin(const float* p, float extent, const dtQueryFilter& f, dtPolyRef& ref, float* out) const {
        // The search box is a cube, but the promise is about a distance. With extent 1, a point
        // found near a corner can be 1.7 away while a nearer one lies 1.2 away just outside a
        // face, so a result beyond the extent is refused. In that case ref and out stay filled in,
        // which the last round of nearest relies on.
        const float ext[3] = {extent, extent, extent};
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(p, ext, &f, &ref, out)) || !ref) return false;
        float dx = out[0] - p[0], dy = out[1] - p[1], dz = out[2] - p[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz) <= extent + 1e-4f;
    }

    // Needs a built mesh, otherwise returns false. With a limit it makes a single search of that
    // size; with kAnyDistance or more it searches growing boxes.
    bool nearest(const Vector3& source, float maxDistance, int areaMask, dtPolyRef& ref, float* out) const {
        if (!query) return false;
        dtQueryFilter f;
        filterFor(areaMask, f);
        const float p[3] = {source.x, source.y, source.z};
        if (maxDistance < kAnyDistance) return nearestWithin(p, maxDistance, f, ref, out);
        // Grow the search box until what it finds lies inside it: then nothing outside can be nearer.
        float reach = 0;
        // The largest distance along one axis from the point to either side of the mesh bounds. A
        // box of that half size holds the whole mesh. With a reach of 9 the loop tries 1, then 4,
        // then 10, so points near the mesh stay cheap and the loop is certain to end.
        for (int i = 0; i < 3; ++i) reach = std::max({reach, std::abs(p[i] - bmin[i]), std::abs(p[i] - bmax[i])});
        for (float e = 1; ; e *= 4) {
            float extent = std::min(e, reach + 1);
            if (nearestWithin(p, extent, f, ref, out)) return true;
            if (extent >= reach + 1) {
                // Everything was in the box: take whatever came back.
                return ref != 0;
            }
        }
    }
};

// The hook captures this, so the destructor has to remove it before the object goes away.
NavMesh::NavMesh(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    hook_ = world_.AddHook(Phase::Input, [this] { ProcessRequests(); });
}

NavMesh::~NavMesh() { world_.RemoveHook(hook_); }

// Returns the world's one instance and makes it on the first call, so callers share the same mesh
// and request queue.
NavMesh& NavMesh::Of(World& world) {
    if (auto* n = world.service<NavMesh>()) return *n;
    return world.setService(std::make_shared<NavMesh>(world));
}

int NavMesh::GetAreaFromName(std::string_view name) { return name == "Walkable" ? kWalkableArea : -1; }

// The query is installed after the mesh in Build and dropped before it in Clear, so its presence
// implies that there is a mesh too.
bool NavMesh::isBuilt() const { return impl_->query != nullptr; }
int NavMesh::polygonCount() const { return impl_->polys; }

void NavMesh::Clear() {
    impl_->query.reset();
    impl_->mesh.reset();
    impl_->polys = 0;
}

bool NavMesh::Build(const NavMeshSources& src, const NavMeshBuildSettings& s) {
    // The old mesh goes first, so a build that fails leaves the world with no mesh instead of an
    // outdated one.
    Clear();
    if (src.floors.empty()) {
        Log::warn("Navigation mesh: no floor to build on");
        return false;
    }
    LogContext ctx;
    // Floors become triangle fans; obstacles are cut out afterwards as convex areas.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // Starts inside out, so the first point sets both ends of each axis.
    float bmin[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float bmax[3] = {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (const auto& f : src.floors) {
        if (f.outline.size() < 3) continue;
        // Index of this floor's first vertex; verts holds three floats per vertex, and the floors
        // share one array.
        int base = static_cast<int>(verts.size() / 3);
        for (const auto& p : f.outline) {
            verts.insert(verts.end(), {p.x, f.y, p.y});
            bmin[0] = std::min(bmin[0], p.x), bmax[0] = std::max(bmax[0], p.x);
            bmin[2] = std::min(bmin[2], p.y), bmax[2] = std::max(bmax[2], p.y);
            bmin[1] = std::min(bmin[1], f.y), bmax[1] = std::max(bmax[1], f.y);
        }
        // A fan: the outline is convex; rasterizing does not care about winding.
        const int n = static_cast<int>(f.outline.size());
        // Five points give three triangles: 0-1-2, 0-2-3 and 0-3-4, each offset by base. Each
        // triangle needs its own entry in areas, which is also where the triangle count comes from
        // later.
        for (int i = 1; i + 1 < n; ++i) {
            tris.insert(tris.end(), {base, base + i, base + i + 1});
            areas.push_back(RC_WALKABLE_AREA);
        }
    }
    if (tris.empty()) {
        Log::warn("Navigation mesh: the floors have no area");
        return false;
    }
    // Flat floors at one height would give a box with no thickness. A floor at y 0 with an agent
    // height of 2 gets a box from -1 to 3, which leaves room for the surface and the agent above
    // it.
    bmin[1] -= 1;
    bmax[1] += s.agentHeight + 1;

    rcConfig cfg{};
    // The lower limit keeps a zero or negative setting from dividing by zero below or asking for
    // an endless grid.
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = 45;
    // Recast measures in whole cells, and the rounding goes to the careful side: headroom and
    // radius up, climb down. The default settings give 40 cells of height, 6 of climb and 3 of
    // radius; a radius of 0.25 would also give 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.1f;
    // Region sizes are counted in cells, so their real size follows cellSize: 400 cells of 0.1 by
    // 0.1 cover 4 square units.
    cfg.minRegionArea = 4;
    cfg.mergeRegionArea = 400;
    // Detour accepts at most six vertices per polygon; with a higher value dtCreateNavMeshData
    // would refuse the mesh.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(areas.size());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid, cfg.walkableClimb))
        return false;
    // This filter can make low steps walkable again, so the headroom filter has to come after it
    // to take out those the agent cannot stand on.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return false;
    solid.reset();
    // Obstacles are marked before the erosion below, so the agent's radius is kept from them as
    // well as from the floor edges. Outlines with fewer than three points enclose nothing and are
    // skipped. With an agent height of 2, an obstacle starting at 1.5 blocks from -0.5 up and so
    // closes a floor at 0; one starting at 2.5 blocks from 0.5 up and leaves that floor open
    // underneath.
    for (const auto& o : src.obstacles) {
        if (o.outline.size() < 3) continue;
        std::vector<float> poly;
        for (const auto& p : o.outline) poly.insert(poly.end(), {p.x, o.yMin, p.y});
        // Anything reaching below head height over the floor blocks it.
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.outline.size()), o.yMin - s.agentHeight, o.yMax,
                             RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    // The region step reads the distance field, so it must be computed after the last change to
    // the areas.
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

    ContourPtr cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
    PolyMeshPtr pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    DetailPtr dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    if (pmesh->npolys == 0) {
        Log::warn("Navigation mesh: nothing walkable is left once obstacles and clearance are taken out");
        return false;
    }
    // Recast's walkable id is 63, too large for a 16-bit flag. It is mapped to kWalkableArea, and
    // the flag becomes the bit with the area's number: area 0 gets flag 1, which is what bit 0 of
    // an area mask selects.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = static_cast<unsigned char>(kWalkableArea);
        pmesh->flags[i] = static_cast<unsigned short>(1u << pmesh->areas[i]);
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Log::error("Navigation mesh: Detour could not take the polygons ({} vertices)", pmesh->nverts);
        return false;
    }
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns data once init succeeds and frees it itself, so it is
    // freed by hand only on failure.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    // A search may visit every polygon once; a pool smaller than the mesh cuts long
    // paths short in big stores (Detour counts its nodes in 16 bits).
    const int searchNodes = std::clamp(pmesh->npolys + 1, 4096, 65535);
    if (!query || dtStatusFailed(query->init(mesh.get(), searchNodes))) return false;
    impl_->mesh = std::move(mesh);
    impl_->query = std::move(query);
    // These bounds tell nearest how far its search may have to reach.
    rcVcopy(impl_->bmin, pmesh->bmin);
    rcVcopy(impl_->bmax, pmesh->bmax);
    impl_->polys = pmesh->npolys;
    return true;
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) const {
    hit = NavMeshHit{};
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0)) return false;
    dtPolyRef ref = 0;
    float out[3];
    if (!impl_->nearest(source, maxDistance, areaMask, ref, out)) return false;
    hit.position = Vector3(out[0], out[1], out[2]);
    hit.distance = glm::length(hit.position - source);
    unsigned char area = 0;
    impl_->mesh->getPolyArea(ref, &area);
    hit.area = area;
    hit.hit = true;
    return true;
}

// Takes the best polygon Detour finds touching the box, without the distance check of
// SamplePosition, so hit.distance can exceed the half extents towards a corner. Negative half
// extents count as positive. The hit is reset first and stays unset on failure.
bool NavMesh::FindNearestInBox(const Vector3& source, const Vector3& halfExtents, NavMeshHit& hit, int areaMask) const {
    hit = NavMeshHit{};
    if (!impl_->query) return false;
    dtQueryFilter f;
    impl_->filterFor(areaMask, f);
    const float p[3] = {source.x, source.y, source.z};
    const float ext[3] = {std::abs(halfExtents.x), std::abs(halfExtents.y), std::abs(halfExtents.z)};
    dtPolyRef ref = 0;
    float out[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(p, ext, &f, &ref, out)) || !ref) return false;
    hit.position = Vector3(out[0], out[1], out[2]);
    hit.distance = glm::length(hit.position - source);
    unsigned char area = 0;
    impl_->mesh->getPolyArea(ref, &area);
    hit.area = area;
    hit.hit = true;
    return true;
}

// Clearing first means each failing return leaves an empty path marked Invalid.
bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path, int areaMask) const {
    path.Clear();
    if (!impl_->query) return false;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // Both ends are snapped from any distance, so a point far off the floor still gets a path; the
    // corners start and end at the snapped points.
    if (!impl_->nearest(from, kAnyDistance, areaMask, startRef, start)) return false;
    if (!impl_->nearest(to, kAnyDistance, areaMask, endRef, end)) return false;
    dtQueryFilter f;
    impl_->filterFor(areaMask, f);
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    dtStatus st = impl_->query->findPath(startRef, endRef, start, end, &f, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // Detour succeeds even when the goal cannot be reached and returns the way to the closest
    // polygon it found. Comparing the last polygon with the goal's tells the two cases apart.
    const bool partial = polys[npolys - 1] != endRef;
    if (partial) {
        // Walk as close as the reachable part allows.
        float closest[3];
        if (dtStatusSucceed(impl_->query->closestPointOnPoly(polys[npolys - 1], end, closest, nullptr))) dtVcopy(end, closest);
    }
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int ncorners = 0;
    // Pulls the polygon corridor tight into the turning points, start and end included.
    st = impl_->query->findStraightPath(start, end, polys, npolys, corners, flags, refs, &ncorners, kMaxCorners);
    if (dtStatusFailed(st) || ncorners == 0) return false;
    path.corners.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i) path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
}

// Ids start at 1, so 0 can stand for no request. Initializers in braces run left to right, so
// bound is read before the requester is moved from. It records that there was a requester at all;
// without one the request is not dropped for a missing owner.
uint64_t NavMesh::RequestPath(Ref<Object> requester, const Vector3& from, const Vector3& to, PathCallback done,
                              int areaMask) {
    Request r{++nextRequest_, world_.time().frameCount, requester.raw() != nullptr, std::move(requester), from, to,
              areaMask, std::move(done)};
    pending_.push_back(std::move(r));
    return nextRequest_;
}

// A request already taken out of pending_ by a running ProcessRequests cannot be erased here, so
// its id is noted and checked before its turn. This lets one callback cancel another request of
// the same batch.
void NavMesh::Cancel(uint64_t id) {
    std::erase_if(pending_, [id](const Request& r) { return r.id == id; });
    if (running_) cancelledWhileRunning_.push_back(id);
}

void NavMesh::ProcessRequests() {
    if (pending_.empty()) return;
    const uint64_t frame = world_.time().frameCount;
    std::vector<Request> due;
    std::vector<Request> later;
    // A request made in frame 10 waits until frame 11. The due ones move to a local list and
    // pending_ is replaced before any callback runs, so callbacks may request or cancel freely,
    // and what they add waits for a later frame.
    for (auto& r : pending_) (r.frame < frame ? due : later).push_back(std::move(r));
    pending_ = std::move(later);
    running_ = true;
    for (auto& r : due) {
        // Checked right before each request, because an earlier callback in this batch may have
        // destroyed the requester.
        if (r.bound && requesterGone(r.requester)) continue;  // the one who asked is gone
        if (std::find(cancelledWhileRunning_.begin(), cancelledWhileRunning_.end(), r.id) != cancelledWhileRunning_.end())
            continue;
        NavMeshPath path;
        // The result is not tested: a failed search still calls back with an Invalid path, so the
        // requester learns that its wait is over.
        CalculatePath(r.from, r.to, path, r.areaMask);
        if (r.done) r.done(path);
    }
    running_ = false;
    cancelledWhileRunning_.clear();
}

// Corners at (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7. No corners or a single one give 0.
float NavMeshPath::length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

} // namespace Engine
