#pragma once
// Builds the world's navigation mesh from the scene: every active Floor is
// walkable ("Walkable" area); solid colliders without a Rigidbody on
// `obstacleLayers`, and NavMeshObstacle boxes, are cut out with the agent's
// clearance. Builds when a scene finishes loading and when asked.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavMeshSources.h"
#include "platform/physics/LayerMask.h"

namespace Engine {

class NavMeshSurface : public Component {
public:
    float agentRadius = 0.3f;
    float agentHeight = 2;
    float maxClimb = 0.3f;
    float cellSize = 0.1f;
    float cellHeight = 0.05f;
    LayerMask obstacleLayers = kAllLayers;
    bool buildOnLoad = true;

    bool BuildNavMesh();
    NavMeshSources CollectSources() const;
    NavMeshBuildSettings settings() const;
    bool built() const { return built_; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    static void Fields(FieldList<NavMeshSurface>& f);

private:
    EventToken sceneLoadedToken_ = 0;
    bool built_ = false;
};

} // namespace Engine
