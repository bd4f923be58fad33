#include "app/BotNoGoZones.h"

#include <algorithm>
#include <cmath>

#include "map/BuildingManager.h"
#include "map/BuildingTriggerController.h"
#include "map/LevelsSwitchTrigger.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"

namespace App {

using Engine::Vector2;
using Engine::Vector3;

// Named: the unity build puts several files in one unit.
namespace BotNoGoGeometry {

BotNoGoZones::Box grown(const BotNoGoZones::Box& b, float room) { return {b.min - Vector2(room), b.max + Vector2(room)}; }

bool within(Vector2 p, const BotNoGoZones::Box& b) { return p.x > b.min.x && p.x < b.max.x && p.y > b.min.y && p.y < b.max.y; }

Vector2 flat(const Vector3& v) { return {v.x, v.z}; }

// The trigger boxes of one object, as floor bounds in world space.
void addTriggerBoxes(const Engine::GameObject& go, std::vector<BotNoGoZones::Box>& out) {
    for (auto* box : go.GetComponents<Engine::BoxCollider>()) {
        if (!box->isTrigger || !box->enabled()) continue;
        BotNoGoZones::Box b{Vector2(1e30f), Vector2(-1e30f)};
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
                const Vector3 corner = go.transform().TransformPoint(box->center + Vector3(box->size.x * sx, 0, box->size.z * sz));
                b.min = glm::min(b.min, flat(corner));
                b.max = glm::max(b.max, flat(corner));
            }
        out.push_back(b);
    }
}

} // namespace BotNoGoGeometry
using namespace BotNoGoGeometry;

void BotNoGoZones::Refresh(Engine::World& world, const Engine::GameObject* allowed) {
    boxes_.clear();
    world.ForEachComponentOfType<Brindlex::Gameplay::LevelsSwitchTrigger>([&](Brindlex::Gameplay::LevelsSwitchTrigger& t) {
        if (t.enabled() && !t.Triggered() && &t.gameObject() != allowed) addTriggerBoxes(t.gameObject(), boxes_);
    });
    world.ForEachComponentOfType<Brindlex::Gameplay::BuildingTriggerController>([&](Brindlex::Gameplay::BuildingTriggerController& t) {
        if (t.enabled() && !t.Entered() && &t.gameObject() != allowed) addTriggerBoxes(t.gameObject(), boxes_);
    });
}

bool BotNoGoZones::Inside(Vector2 p, float room) const {
    return std::any_of(boxes_.begin(), boxes_.end(), [&](const Box& b) { return within(p, grown(b, room)); });
}

bool BotNoGoZones::Crosses(Vector2 a, Vector2 b, const Box& box, float room) {
    // Clipping the leg against the slabs of the grown box (Liang-Barsky).
    const Box g = grown(box, room);
    const Vector2 d = b - a;
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(d[axis]) < 1e-7f) {
            if (a[axis] <= g.min[axis] || a[axis] >= g.max[axis]) return false;
            continue;
        }
        float ta = (g.min[axis] - a[axis]) / d[axis];
        float tb = (g.max[axis] - a[axis]) / d[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 >= t1) return false;
    }
    return true;
}

std::vector<Vector3> BotNoGoZones::Detour(const std::vector<Vector3>& corners, const std::function<bool(const Vector3&)>& walkable) const {
    if (boxes_.empty() || corners.size() < 2) return corners;
    const float room = kPlayerRadius + kPlanRoom;
    auto clear = [&](Vector2 a, Vector2 b) {
        return std::none_of(boxes_.begin(), boxes_.end(), [&](const Box& box) { return Crosses(a, b, box, room - 0.02f); });
    };
    std::vector<Vector3> out{corners.front()};
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vector3 from = out.back();
        const Vector3 to = corners[i];
        const Vector2 a = flat(from), b = flat(to);
        const Box* hit = nullptr;
        for (const Box& box : boxes_)
            if (Crosses(a, b, box, room) && !within(a, grown(box, room)) && !within(b, grown(box, room))) {
                hit = &box;
                break;
            }
        if (!hit) {
            out.push_back(to);
            continue;
        }
        // Round the box by one of its corners, or two neighbouring ones, whichever
        // way is shorter and clear of every box.
        const Box g = grown(*hit, room + 0.05f);
        const Vector2 k[4] = {{g.min.x, g.min.y}, {g.max.x, g.min.y}, {g.max.x, g.max.y}, {g.min.x, g.max.y}};
        auto at = [&](Vector2 p) { return Vector3(p.x, from.y + (to.y - from.y) * 0.5f, p.y); };
        float best = 1e30f;
        std::vector<Vector3> via;
        for (int c = 0; c < 4; ++c) {
            if (!walkable(at(k[c]))) continue;
            if (clear(a, k[c]) && clear(k[c], b)) {
                const float len = glm::length(k[c] - a) + glm::length(b - k[c]);
                if (len < best) best = len, via = {at(k[c])};
            }
            for (int step : {1, 3}) {
                const int n = (c + step) % 4;
                if (!walkable(at(k[n])) || !clear(a, k[c]) || !clear(k[c], k[n]) || !clear(k[n], b)) continue;
                const float len = glm::length(k[c] - a) + glm::length(k[n] - k[c]) + glm::length(b - k[n]);
                if (len < best) best = len, via = {at(k[c]), at(k[n])};
            }
        }
        out.insert(out.end(), via.begin(), via.end());  // no way round: straight on, the steering keeps it out
        out.push_back(to);
    }
    return out;
}

Vector2 BotNoGoZones::Steer(Vector2 me, Vector2 dir) const {
    const float room = kPlayerRadius + kSteerRoom;
    for (const Box& box : boxes_) {
        const Box g = grown(box, room);
        if (within(me, g)) {
            // Already over the edge: out by the nearest side.
            const float gaps[4] = {me.x - g.min.x, g.max.x - me.x, me.y - g.min.y, g.max.y - me.y};
            const Vector2 outward[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            return outward[std::min_element(gaps, gaps + 4) - gaps];
        }
        if (!within(me + dir * kLookAhead, g) && !Crosses(me, me + dir * kLookAhead, box, room)) continue;
        // Take out the part of the step that points into the box from the side the player is on.
        // Beyond a corner, only the side the step would cross first stops it.
        Vector2 d = dir;
        float enter[2] = {-1, -1};  // per axis: how far along the step its side is reached (-1: not towards it)
        for (int axis = 0; axis < 2; ++axis) {
            if (me[axis] <= g.min[axis] && d[axis] > 0) enter[axis] = (g.min[axis] - me[axis]) / d[axis];
            if (me[axis] >= g.max[axis] && d[axis] < 0) enter[axis] = (g.max[axis] - me[axis]) / d[axis];
        }
        if (enter[0] >= 0 && enter[1] >= 0) d[enter[0] >= enter[1] ? 0 : 1] = 0;
        else
            for (int axis = 0; axis < 2; ++axis)
                if (enter[axis] >= 0) d[axis] = 0;
        if (glm::length(d) < 0.2f) {
            // Head-on: along the side, towards the nearer end of it.
            const bool facingX = me.x <= g.min.x || me.x >= g.max.x;
            const Vector2 mid = (g.min + g.max) * 0.5f;
            d = facingX ? Vector2(0, me.y < mid.y ? -1.0f : 1.0f) : Vector2(me.x < mid.x ? -1.0f : 1.0f, 0);
        }
        dir = glm::normalize(d);
    }
    return dir;
}

} // namespace App
