#pragma once
// The autoplay bot: plays the store through the player's input only. It looks
// at the store the way a player looks at the screen (where the storage, the
// racks, the desk, the bills and its own character are, how full its bags and
// the racks are, whether shoppers wait), plans walks around the furniture on
// the navigation mesh and drags the on-screen joystick along them.
//
// Between rounds of the store it spends, as a player reading the price labels
// would: of everything for sale (the buildables' remaining cost, the upgrade
// stations' next grades as their quotes price them) it takes the cheapest useful
// thing the wallet covers, walks into its build zone and stands there while the
// money flows in, or walks onto its station and taps the menu's tab, row and
// close button with the pointer. Full money generators are emptied by walking
// into them.
//
// Playing on: once a store is finished (see BotFinishRule) and the next store
// building's price is saved, it walks out through the store's exit (or taps the
// HUD's map button where a store has none), walks the map to the cheapest store
// building for sale that the wallet covers, stands in its paying zone until it
// is bought, walks in through its door and plays that store. The triggers that
// end a scene are kept out of every other walk (BotNoGoZones). It survives the
// scene switches: a new scene is looked at afresh.
//
// Call Tick() once before every World::Step; the input it queues applies at
// that frame's input phase, like the window's events.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/BotFinishRule.h"
#include "app/BotNoGoZones.h"
#include "app/BotVisitorTasks.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/ScriptedInput.h"
#include "progression/UpgradeType.h"

namespace Engine {
class World;
class GameObject;
}

namespace Brindlex::Gameplay {
class BuildingManager;
}

namespace App {

class AutoplayBot {
public:
    // What the bot is doing: round start, then the store loop in this order.
    // Leave: out of the finished store; MapBuy, MapEnter: paying for a building on
    // the map and walking in through its door.
    enum class Task { StartRound, Storage, Racks, Desk, Collect, Heap, Generator, Spend, Wait, Leave, MapBuy, MapEnter };

    // One thing for sale.
    struct Offer {
        enum class Kind { Build, Upgrade };
        Kind kind = Kind::Build;
        int64_t price = 0;    // what it takes now (a buildable: its remaining cost)
        bool useful = false;  // worth buying for a store that wants to grow
        Engine::Ref<Engine::GameObject> place;  // the build zone, or the station
        Brindlex::System::Progression::UpgradeType type = Brindlex::System::Progression::UpgradeType::Cashier;
        int assistant = 0;    // Assistants: which one
        std::string label;    // for logs and tests: the buildable's name or "Station/Type"
    };
    // Everything for sale in the store now, in a fixed order (buildables, then
    // each station's rows in menu order). Rows needing a video or gold bars, and
    // maxed ones, are left out.
    static std::vector<Offer> OffersFor(Engine::World& world);
    // The cheapest useful offer `balance` covers (the first of equal prices); -1: none.
    static int Choose(const std::vector<Offer>& offers, int64_t balance);

    explicit AutoplayBot(Engine::World& world, BotVisitorTasks::Options visitors = {});
    void Tick();

    Task task() const { return task_; }
    int walksPlanned() const { return walks_; }
    int taps() const { return taps_; }
    int unstuckMoves() const { return unstuck_; }
    int purchasesStarted() const { return purchases_; }
    int menuTaps() const { return menuTaps_; }
    int popupsClosed() const { return popupsClosed_; }  // level-up popups it pressed Continue on
    static const char* TaskName(Task t);

    // Playing on.
    bool storeFinished() const { return finished_; }  // this store buys nothing more: saving for the next
    int storesLeft() const { return storesLeft_; }     // times it set out to leave a finished store for the map
    int buildingsBought() const { return buildingsBought_; }
    // Why and when (game seconds) the bot stopped playing on, if it did: then it stays where it is.
    const std::string& gaveUp() const { return gaveUp_; }
    double gaveUpAt() const { return gaveUpAt_; }
    // The price of the next store building as last read off the map (-1: not seen
    // since the last store was bought).
    int64_t nextStorePrice() const;

private:
    struct Goal {
        Engine::Vector3 point{0};
        float arriveRadius = 0.35f;
        Engine::Ref<Engine::GameObject> target;  // the rack being stocked, the heap, the generator
    };
    // Where a purchase through a menu stands.
    enum class MenuStep { Open, Tab, Row, Close, Closing };

    void StartRound(double now);
    void PickTask(double now);
    bool TaskHasWork(Task t) const;
    bool TaskDone() const;
    bool MakeGoal(Task t, Goal& goal) const;
    void WalkTo(const Engine::Vector3& pos, double now);
    void Drag(Engine::Vector2 dir, float strength);
    void Release();
    bool Plan(const Engine::Vector3& from);
    // Spending.
    bool SpendNow(double now);
    bool SpendDone(double now) const;
    // The menu row that sells the chosen upgrade: tab and row in the open menu, or false.
    bool FindRow(int& tab, int& row) const;
    void BuyAtPlace(double now);
    void Tap(Engine::Vector2 at);
    bool CloseStrayMenu(double now);
    void GiveUp(const std::string& label, double now, double seconds);
    // The special visitors' turn (a tap on an offer, a walk to a robber or the
    // raging shopper); true when it used this frame.
    bool VisitorStep(double now);
    // The level-up popup: Continue is tapped once it has been read; true while it is up.
    bool LevelUpStep(double now);

    // Playing on.
    void NewScene(double now);
    void UpdateFinish(double now);
    bool ShouldLeave(double now);
    void LeaveStep(double now);
    // Walks onto a scene-ending trigger it means to use (the exit mat, a building's door).
    void WalkInto(Engine::GameObject& trigger, double now);
    void MapStep(double now);
    void MapDecide(double now);
    void GiveUpPlayingOn(const std::string& why, double now);
    // What the map shows of its store buildings, remembered for the price check in the store.
    void ReadMap();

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
    double pressedAt_ = 0;    Engine::Vector2 anchor_{0};
    Engine::Vector2 lastPointer_{0};

    Offer offer_;                 // what the Spend task buys
    MenuStep step_ = MenuStep::Open;
    double stepAt_ = -1;          // when the current step began (-1: not at the place yet)
    bool spendOver_ = false;      // given up, or nothing more to do there
    int scrolls_ = 0;             // wheel steps spent on bringing the row into view
    float lastRowY_ = 0;          // where the row stood on screen at the last step
    double arrivedAt_ = -1;
    int64_t costAtArrival_ = 0;
    std::map<std::string, double> avoidUntil_;  // offers that failed lately, by label

    int walks_ = 0;
    int taps_ = 0;
    int purchases_ = 0;
    int menuTaps_ = 0;
    int popupsClosed_ = 0;
    double popupSeen_ = -1;
    int unstuck_ = 0;
    uint32_t rng_ = 12345;

    // Playing on.
    Engine::Ref<Engine::GameObject> playerSeen_;  // the player character last looked at; a new one means a new scene
    BotNoGoZones noGo_;
    const Engine::GameObject* walkThrough_ = nullptr;  // the scene-ending trigger this walk is for
    BotFinishRule finish_;
    bool finished_ = false;
    std::set<int> finishedStores_;  // store levels found finished (they stay so)
    double finishCheckedAt_ = -1e30;
    bool leaving_ = false;
    double leaveTapAt_ = -1e30;
    int storesLeft_ = 0;
    int buildingsBought_ = 0;
    std::string gaveUp_;
    double gaveUpAt_ = -1;
    // The map: each store building's state as last seen, by the store level it opens.
    struct SeenBuilding {
        bool owned = false;
        bool forSale = false;  // its paying zone shows
        int64_t price = 0;     // still to pay
    };
    std::map<int, SeenBuilding> map_;
    int mapShopsOwned_ = -1;   // stores owned when the map was read (prices change with it)
    int lastStoreLevel_ = -1;  // the store level played last (to walk back into)
    Engine::Ref<Brindlex::Gameplay::BuildingManager> mapTarget_;
    double mapStall_ = -1;
    int64_t mapCostSeen_ = 0;
};

} // namespace App
