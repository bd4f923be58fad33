#pragma once
// The autoplay bot: plays the store through the player's input only. It looks
// at the store the way a player looks at the screen (where the storage, the
// racks, the desk, the bills and its own character are, how full its bags and
// the racks are, whether shoppers wait), plans walks around the furniture on
// the navigation mesh and drags the on-screen joystick along them.
//
// Call Tick() once before every World::Step; the input it queues applies at
// that frame's input phase, like the window's events.
#include <cstdint>
#include <vector>

#include "app/BotVisitorTasks.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/ScriptedInput.h"

namespace Engine {
class World;
class GameObject;
}

namespace App {

class AutoplayBot {
public:
    // What the bot is doing: round start, then the store loop in this order.
    enum class Task { StartRound, Storage, Racks, Desk, Collect, Heap, Wait };

    explicit AutoplayBot(Engine::World& world, BotVisitorTasks::Options visitors = {});
    void Tick();

    Task task() const { return task_; }
    int walksPlanned() const { return walks_; }
    int taps() const { return taps_; }
    int unstuckMoves() const { return unstuck_; }
    static const char* TaskName(Task t);

private:
    struct Goal {
        Engine::Vector3 point{0};
        float arriveRadius = 0.35f;
        Engine::Ref<Engine::GameObject> target;  // the rack being stocked
    };

    void StartRound(double now);
    void PickTask(double now);
    bool TaskHasWork(Task t) const;
    bool TaskDone() const;
    bool MakeGoal(Task t, Goal& goal) const;
    void WalkTo(const Engine::Vector3& pos, double now);
    void Drag(Engine::Vector2 dir, float strength);
    void Release();
    bool Plan(const Engine::Vector3& from);
    // The special visitors' turn (a tap on an offer, a walk to a robber or the
    // raging shopper); true when it used this frame.
    bool VisitorStep(double now);

    Engine::World& world_;
    Engine::ScriptedInput input_;
    BotVisitorTasks visitors_;
    bool chasingVisitor_ = false;  // the goal is a visitor's: back to the store loop once it is gone
    Task task_ = Task::StartRound;
    Goal goal_;
    bool arrived_ = false;
    double taskStarted_ = 0;
    double firstSeen_ = -1;
    double lastTap_ = -10;
    bool tapHeld_ = false;

    std::vector<Engine::Vector3> corners_;
    size_t corner_ = 0;
    double plannedAt_ = -10;
    Engine::Vector3 progressMark_{0};
    double progressAt_ = 0;
    double unstuckUntil_ = -1;
    Engine::Vector2 unstuckDir_{0};

    bool dragging_ = false;
    Engine::Vector2 anchor_{0};
    Engine::Vector2 lastPointer_{0};

    int walks_ = 0;
    int taps_ = 0;
    int unstuck_ = 0;
    uint32_t rng_ = 12345;
};

} // namespace App
