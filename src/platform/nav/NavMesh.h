#pragma once
// The navigation mesh of one world (Recast builds it, Detour queries it): the
// nearest walkable point, paths between points, and path requests whose results
// arrive on a later frame. A world service, created on first use.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshHit.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/nav/NavMeshSources.h"

namespace Engine {

class NavMesh {
public:
    static constexpr int kWalkableArea = 0;
    static constexpr int kAllAreas = -1;
    static constexpr float kAnyDistance = 1e30f;
    using PathCallback = std::function<void(const NavMeshPath&)>;

    explicit NavMesh(World& world);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    static NavMesh& Of(World& world);
    // "Walkable" -> 0; -1 for a name the game does not define.
    static int GetAreaFromName(std::string_view name);

    // Replaces the mesh. False (logged) when the sources hold no floor or Recast fails.
    bool Build(const NavMeshSources& sources, const NavMeshBuildSettings& settings = {});
    void Clear();
    bool isBuilt() const;
    int polygonCount() const;

    // The walkable point nearest `source` within maxDistance (kAnyDistance: anywhere).
    bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask = kAllAreas) const;
    // Now, from the walkable point nearest `from` to the one nearest `to`.
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path, int areaMask = kAllAreas) const;

    // The result comes through `done` on a later frame, never inside this call;
    // it is dropped when the requester is gone by then. Returns an id for Cancel.
    uint64_t RequestPath(Ref<Object> requester, const Vector3& from, const Vector3& to, PathCallback done,
                         int areaMask = kAllAreas);
    void Cancel(uint64_t requestId);
    size_t pendingRequests() const { return pending_.size(); }
    // Runs the requests made on earlier frames (the world calls it at the start of a frame).
    void ProcessRequests();

private:
    struct Impl;
    struct Request {
        uint64_t id;
        uint64_t frame;
        bool bound;
        Ref<Object> requester;
        Vector3 from, to;
        int areaMask;
        PathCallback done;
    };
    World& world_;
    std::unique_ptr<Impl> impl_;
    std::vector<Request> pending_;
    std::vector<uint64_t> cancelledWhileRunning_;
    bool running_ = false;
    uint64_t nextRequest_ = 0;
    HookId hook_ = 0;
};

} // namespace Engine
