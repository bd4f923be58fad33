#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "characters/Cashbox.h"
#include "characters/Customer.h"
#include "frame/GameState.h"
#include "money/CashboxMoneyPile.h"
#include "money/MoneyHeap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/ui/Joystick.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerInventory.h"
#include "store/Rack.h"
#include "store/Storage.h"
#include "ui/JoystickProvider.h"

namespace App {

using namespace Brindlex::Gameplay;
using Engine::Vector2;
using Engine::Vector3;

namespace {

constexpr double kTapDelay = 0.6;        // taps count from 0.5 s after the round object starts
constexpr double kReplanEvery = 2.0;     // s: the path is planned again as shoppers and goods move
constexpr double kStuckWindow = 1.5;     // s without 0.3 m of progress means stuck
constexpr double kTaskTimeout = 60.0;    // s: give a task up rather than stand for ever
constexpr double kWaitAtSpot = 12.0;     // s standing in a zone that gives nothing more

float flatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

PlayerInventory* bags() {
    auto* pc = PlayerCharacter::Instance();
    return pc ? pc->Inventory() : nullptr;
}

bool rackNeedsGoods(const Rack& r) { return r.gameObject().activeInHierarchy() && r.enabled() && !r.IsFull(); }

std::vector<Rack*> racksNeedingGoods(Engine::World& w) {
    std::vector<Rack*> out;
    for (Rack* r : w.FindObjectsOfType<Rack>())
        if (rackNeedsGoods(*r)) out.push_back(r);
    return out;
}

bool shoppersWaiting() {
    auto* desk = Cashbox::Instance();
    if (!desk) return false;
    for (const auto& q : desk->Customers())
        if (auto* c = q.customer.get(); c && c->IsWaitingForCheck) return true;
    return false;
}

int billsOnPile() {
    auto* desk = Cashbox::Instance();
    return desk ? desk->MoneyCount() : 0;
}

} // namespace

const char* AutoplayBot::TaskName(Task t) {
    switch (t) {
    case Task::StartRound: return "start round";
    case Task::Storage: return "storage";
    case Task::Racks: return "racks";
    case Task::Desk: return "desk";
    case Task::Collect: return "collect";
    case Task::Heap: return "heap";
    case Task::Wait: return "wait";
    }
    return "?";
}

AutoplayBot::AutoplayBot(Engine::World& world, BotVisitorTasks::Options visitors)
    : world_(world), input_(Engine::InputState::Install(world)), visitors_(world, visitors) {}

bool AutoplayBot::VisitorStep(double now) {
    if (tapHeld_) {
        // Outside a store (the map's offer) the store loop below does not run: let go here.
        if (GameState::Instance() && PlayerCharacter::Instance()) return false;
        input_.PointerUp(lastPointer_);
        tapHeld_ = false;
        return true;
    }
    if (auto tap = visitors_.Tap()) {
        Release();
        lastPointer_ = *tap;
        input_.PointerDown(lastPointer_);
        tapHeld_ = true;
        ++taps_;
        return true;
    }
    auto* pc = PlayerCharacter::Instance();
    auto* state = GameState::Instance();
    if (!pc || !state || state->State() != RoundState::InProgress) return false;
    auto goal = visitors_.Goal(pc->transform().position());
    if (!goal) {
        if (chasingVisitor_) {
            chasingVisitor_ = false;
            PickTask(now);
        }
        return false;
    }
    chasingVisitor_ = true;
    if (task_ != Task::Wait || flatDistance(*goal, goal_.point) > 0.75f) {
        goal_ = Goal{};
        goal_.point = *goal;
        goal_.arriveRadius = 0.6f;
        task_ = Task::Wait;
        taskStarted_ = now;
        arrived_ = false;
        corners_.clear();
    }
    if (!arrived_) WalkTo(goal_.point, now);
    else Release();
    return true;
}

void AutoplayBot::Tick() {
    const double now = world_.time().unscaledTime;
    if (VisitorStep(now)) return;
    auto* state = GameState::Instance();
    if (!state || !PlayerCharacter::Instance()) {
        // Not in a store (loading, the map): let go and look again next frame.
        Release();
        firstSeen_ = -1;
        task_ = Task::StartRound;
        return;
    }
    if (firstSeen_ < 0) firstSeen_ = now;
    if (tapHeld_) {
        input_.PointerUp(lastPointer_);
        tapHeld_ = false;
        return;
    }
    if (state->State() == RoundState::OnHold) {
        task_ = Task::StartRound;
        StartRound(now);
        return;
    }
    if (state->State() != RoundState::InProgress) {
        Release();
        return;
    }
    if (task_ == Task::StartRound || (arrived_ && TaskDone()) || now - taskStarted_ > kTaskTimeout) PickTask(now);
    if (task_ == Task::Racks && arrived_) {
        // This rack is full (or gone): on to the next one that lacks goods.
        auto* rack = goal_.target ? goal_.target->GetComponent<Rack>() : nullptr;
        if (!rack || !rackNeedsGoods(*rack)) {
            Goal next;
            if (MakeGoal(Task::Racks, next)) {
                goal_ = next;
                arrived_ = false;
                corners_.clear();
            }
        }
    }
    if (!arrived_) WalkTo(goal_.point, now);
    else Release();
}

void AutoplayBot::StartRound(double now) {
    Release();
    if (now - firstSeen_ < kTapDelay || now - lastTap_ < 1.0) return;
    // A tap on the open floor in the upper half of the screen, away from any button.
    lastPointer_ = {Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.6f};
    input_.PointerDown(lastPointer_);
    tapHeld_ = true;
    lastTap_ = now;
    ++taps_;
}

namespace {
// A money heap still lying on the floor, the nearest to `me`.
MoneyHeap* heapToPickUp(const Engine::World& world, const Vector3& me) {
    MoneyHeap* best = nullptr;
    float bestD = 1e30f;
    for (MoneyHeap* h : world.FindObjectsOfType<MoneyHeap>()) {
        if (h->IsCollected() || !h->gameObject().activeInHierarchy()) continue;
        const float d = flatDistance(me, h->transform().position());
        if (d < bestD) bestD = d, best = h;
    }
    return best;
}
}

bool AutoplayBot::TaskHasWork(Task t) const {
    auto* inv = bags();
    const bool stockNeeded = !racksNeedingGoods(world_).empty();
    switch (t) {
    case Task::Storage: return inv && stockNeeded && !inv->IsFull() && world_.FindObjectOfType<Storage>();
    case Task::Racks: return inv && stockNeeded && !inv->IsEmpty();
    case Task::Desk: return shoppersWaiting();
    case Task::Collect: return billsOnPile() > 0;
    case Task::Heap: {
        auto* pc = PlayerCharacter::Instance();
        return pc && heapToPickUp(world_, pc->transform().position());
    }
    default: return false;
    }
}

bool AutoplayBot::TaskDone() const {
    const double standing = world_.time().unscaledTime - taskStarted_;
    auto* inv = bags();
    switch (task_) {
    case Task::Storage: return !inv || inv->IsFull() || racksNeedingGoods(world_).empty() || standing > kWaitAtSpot + 20;
    case Task::Racks: return !inv || inv->IsEmpty() || racksNeedingGoods(world_).empty();
    case Task::Desk: return !shoppersWaiting();
    case Task::Collect: return billsOnPile() == 0 || standing > kWaitAtSpot + 20;
    case Task::Heap: return !goal_.target || standing > kWaitAtSpot + 20 ||
                            (goal_.target->GetComponent<MoneyHeap>() && goal_.target->GetComponent<MoneyHeap>()->IsCollected());
    case Task::Wait: return standing > 0.5;
    default: return true;
    }
}

void AutoplayBot::PickTask(double now) {
    // Money lying on the floor is picked up on the way round, as a player would.
    static constexpr Task kLoop[] = {Task::Storage, Task::Racks, Task::Desk, Task::Collect, Task::Heap};
    constexpr int kTasks = static_cast<int>(std::size(kLoop));
    int from = 0;
    for (int i = 0; i < kTasks; ++i)
        if (kLoop[i] == task_) from = i + 1;
    Task next = Task::Wait;
    for (int i = 0; i < kTasks; ++i) {
        Task t = kLoop[(from + i) % kTasks];
        if (TaskHasWork(t)) {
            next = t;
            break;
        }
    }
    Goal g;
    if (!MakeGoal(next, g)) {
        next = Task::Wait;
        MakeGoal(next, g);
    }
    const bool samePlace = flatDistance(g.point, goal_.point) < 0.01f && arrived_;
    task_ = next;
    goal_ = g;
    taskStarted_ = now;
    if (!samePlace) {
        arrived_ = false;
        corners_.clear();
    }
}

bool AutoplayBot::MakeGoal(Task t, Goal& g) const {
    auto* pc = PlayerCharacter::Instance();
    if (!pc) return false;
    const Vector3 me = pc->transform().position();
    auto* desk = Cashbox::Instance();
    switch (t) {
    case Task::Storage: {
        auto* s = world_.FindObjectOfType<Storage>();
        if (!s) return false;
        g.point = s->transform().position();
        g.arriveRadius = 0.5f;
        return true;
    }
    case Task::Racks: {
        Rack* best = nullptr;
        float bestD = 1e30f;
        for (Rack* r : racksNeedingGoods(world_)) {
            float d = flatDistance(me, r->transform().position());
            if (d < bestD) bestD = d, best = r;
        }
        if (!best) return false;
        g.point = best->transform().position();
        g.arriveRadius = 0.4f;
        g.target.reset(&best->gameObject());
        return true;
    }
    case Task::Collect: {
        if (!desk || !desk->moneyPile || !desk->moneyPile->moneyDropPointsRoot) return false;
        // Where the bills lie: the middle of the pile's drop points.
        auto& root = desk->moneyPile->moneyDropPointsRoot->transform();
        Vector3 sum(0);
        int n = 0;
        for (int i = 0; i < std::min(root.childCount(), 3); ++i, ++n) sum += root.GetChild(i)->position();
        g.point = n ? sum / static_cast<float>(n) : root.position();
        g.arriveRadius = 0.3f;
        return true;
    }
    case Task::Heap: {
        MoneyHeap* heap = heapToPickUp(world_, me);
        if (!heap) return false;
        g.point = heap->transform().position();
        g.arriveRadius = 0.3f;
        g.target.reset(&heap->gameObject());
        return true;
    }
    case Task::Desk:
    case Task::Wait: {
        if (!desk) {
            g.point = me;
            return true;
        }
        // The glowing circle is where the player serves; without one, beside the desk.
        g.point = desk->glowCircle && desk->glowCircle->activeInHierarchy() ? desk->glowCircle->transform().position() : desk->transform().position();
        g.arriveRadius = 0.35f;
        return true;
    }
    default: return false;
    }
}

bool AutoplayBot::Plan(const Vector3& from) {
    Engine::NavMeshPath path;
    corners_.clear();
    corner_ = 0;
    auto& nav = Engine::NavMesh::Of(world_);
    if (nav.isBuilt() && nav.CalculatePath(from, goal_.point, path) && path.valid()) {
        corners_ = path.corners;
        corner_ = corners_.size() > 1 ? 1 : 0;
    } else {
        corners_ = {from, goal_.point};  // no mesh: straight at it
        corner_ = 1;
    }
    ++walks_;
    return !corners_.empty();
}

void AutoplayBot::WalkTo(const Vector3& goal, double now) {
    auto* pc = PlayerCharacter::Instance();
    const Vector3 me = pc->transform().position();
    if (now < unstuckUntil_) {
        Drag(unstuckDir_, 1);
        return;
    }
    if (corners_.empty() || now - plannedAt_ > kReplanEvery) {
        Plan(me);
        plannedAt_ = now;
    }
    const Vector3 end = corners_.back();
    const float left = flatDistance(me, end);
    if (left < goal_.arriveRadius || flatDistance(me, goal) < goal_.arriveRadius) {
        arrived_ = true;
        Release();
        return;
    }
    while (corner_ + 1 < corners_.size() && flatDistance(me, corners_[corner_]) < 0.3f) ++corner_;
    const Vector3 next = corners_[corner_];
    Vector2 dir{next.x - me.x, next.z - me.z};
    const float len = glm::length(dir);
    if (len > 1e-4f) Drag(dir / len, std::clamp(left, 0.35f, 1.0f));

    if (now - progressAt_ > kStuckWindow) {
        if (flatDistance(me, progressMark_) < 0.3f && dragging_) {
            // Pushed against something the plan did not see: step aside, then plan again.
            rng_ = rng_ * 1664525u + 1013904223u;
            const float a = static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24) * 6.2831853f;
            unstuckDir_ = {std::cos(a), std::sin(a)};
            unstuckUntil_ = now + 0.5;
            corners_.clear();
            ++unstuck_;
        }
        progressMark_ = me;
        progressAt_ = now;
    }
}

void AutoplayBot::Drag(Vector2 dir, float strength) {
    auto* provider = Brindlex::UI::JoystickProvider::Instance();
    Engine::Joystick* stick = provider ? provider->Joystick() : nullptr;
    if (!stick) {
        input_.SetStick(dir * strength);  // no on-screen joystick: the gamepad stick it also reads
        dragging_ = true;
        return;
    }
    if (!dragging_) {
        // A finger goes down in the lower part of the screen; the joystick appears under it.
        anchor_ = {Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.25f};
        lastPointer_ = anchor_;
        input_.PointerDown(anchor_);
        dragging_ = true;
        return;
    }
    lastPointer_ = anchor_ + dir * (stick->screenRadius() * strength);
    input_.PointerMove(lastPointer_);
}

void AutoplayBot::Release() {
    if (!dragging_) return;
    dragging_ = false;
    auto* provider = Brindlex::UI::JoystickProvider::Instance();
    if (provider && provider->Joystick()) input_.PointerUp(lastPointer_);
    else input_.SetStick({0, 0});
}

} // namespace App
