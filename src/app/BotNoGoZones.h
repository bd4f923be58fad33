#pragma once
// Floor rectangles the autoplay bot keeps out of: the triggers that end the scene
// (a store's exit to the map, the doorway of a building on the map). A player
// steps on them only to leave; the bot plans its walks around them and, should
// the joystick's drift carry it towards one, steers along its edge instead. The
// one it means to walk through is left out of the list.
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Engine {
class World;
class GameObject;
}

namespace App {

class BotNoGoZones {
public:
    // A trigger's box on the floor (x, z), as world-space bounds.
    struct Box {
        Engine::Vector2 min{0}, max{0};
    };
    // The player's capsule reaches this far from its centre; a box counts as
    // entered once the centre comes within it.
    static constexpr float kPlayerRadius = 0.35f;
    // Planned walks keep this much more room, for the joystick's drift and for
    // shoppers who push the player on their way past.
    static constexpr float kPlanRoom = 0.5f;
    // The steering turns the drag within this much room of a box...
    static constexpr float kSteerRoom = 0.3f;
    // ...looking this far ahead of the player, in metres (the player runs on a little after a turn).
    static constexpr float kLookAhead = 0.8f;

    // The scene-ending triggers of `world` that are live now, all but the one on `allowed`.
    void Refresh(Engine::World& world, const Engine::GameObject* allowed);
    void Clear() { boxes_.clear(); }
    const std::vector<Box>& boxes() const { return boxes_; }
    bool empty() const { return boxes_.empty(); }

    // Whether the point (x, z) lies within `room` of a box.
    bool Inside(Engine::Vector2 p, float room) const;
    // The walk's corners with detours round every box a leg would cross. A
    // detour corner is taken only where `walkable` says the floor is (the
    // navigation mesh); legs that start or end inside a box are left alone.
    std::vector<Engine::Vector3> Detour(const std::vector<Engine::Vector3>& corners,
                                        const std::function<bool(const Engine::Vector3&)>& walkable) const;
    // The drag direction (unit, on the floor) from `me`, turned so that a step
    // of kLookAhead along it does not enter a box: the part pointing into the
    // box is taken out (the player slides along its edge); a player already
    // inside is sent out by the nearest side.
    Engine::Vector2 Steer(Engine::Vector2 me, Engine::Vector2 dir) const;

    // Whether the leg a-b passes through the box grown by `room`.
    static bool Crosses(Engine::Vector2 a, Engine::Vector2 b, const Box& box, float room);

    // Tests and tools set boxes directly.
    void Add(Box box) { boxes_.push_back(box); }

private:
    std::vector<Box> boxes_;
};

} // namespace App
