#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "characters/Cashbox.h"
#include "characters/Customer.h"
#include "frame/GameState.h"
#include "map/BuildingManager.h"
#include "map/BuildingTriggerController.h"
#include "map/LevelsSwitchTrigger.h"
#include "map/OverworldBuildingsManager.h"
#include "money/CashboxMoneyPile.h"
#include "money/MoneyHeap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshHit.h"
#include "platform/nav/NavMeshPath.h"
#include "platform/ui/Joystick.h"
#include "money/PlayerMoney.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerInventory.h"
#include "player/PlayerMover.h"
#include "platform/core/Log.h"
#include "progression/PlayerProgressManager.h"
#include "progression/PurchaseUpgrade.h"
#include "services/RemoteConfigLoader.h"
#include "store/BuildableObject.h"
#include "store/Rack.h"
#include "store/Shop.h"
#include "store/StockObject.h"
#include "store/Storage.h"
#include "store/UpgradesShop.h"
#include "ui/CanvasMetaManager.h"
#include "ui/CustomersUpgradesMenu.h"
#include "ui/JoystickProvider.h"
#include "ui/LevelUpPopup.h"
#include "ui/OfflineEarningsUpgradeMenu.h"
#include "ui/StockUpgradesMenu.h"
#include "ui/UpgradeButton.h"
#include "ui/UpgradesMenu.h"

namespace App {

using namespace Brindlex::Gameplay;
using Brindlex::System::Progression::EShopType;
using Brindlex::System::Progression::PurchaseUpgrade;
using Brindlex::System::Progression::UpgradeType;
using Brindlex::UI::UpgradeButton;
using Engine::Vector2;
using Engine::Vector3;

// What the bot sees of the store (named: the unity build puts several files in one unit).
namespace AutoplayBotSight {

constexpr double kTapDelay = 0.6;        // taps count from 0.5 s after the round object starts
constexpr double kReplanEvery = 2.0;     // s: the path is planned again as shoppers and goods move
constexpr double kStuckWindow = 1.5;     // s without 0.3 m of progress means stuck
constexpr double kTaskTimeout = 60.0;    // s: give a task up rather than stand for ever
constexpr double kWaitAtSpot = 12.0;     // s standing in a zone that gives nothing more
constexpr double kMenuWait = 2.0;        // s for a station's menu to open once on its pad
constexpr double kTapPause = 0.35;       // s between taps in a menu, as the panel reacts
constexpr double kBuildStall = 3.0;      // s of standing in a build zone without its cost falling
constexpr double kAvoidAfterFailure = 60.0;  // s before an offer that failed is tried again
constexpr double kPopupRead = 1.5;       // s a popup is on screen before the bot taps it away
constexpr int kMaxScrolls = 40;          // wheel steps to bring a row into view before giving up
constexpr double kFinishCheckEvery = 5;  // s between looks at what is left for sale in a store
constexpr double kSwitchWait = 10;       // s for a scene switch to come once asked for, before asking again
constexpr double kMapSettle = 1.0;       // s on the map before reading its prices (the wallet loads)

float flatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

PlayerInventory* bags() {
    auto* pc = PlayerCharacter::Instance();
    return pc ? pc->Inventory() : nullptr;
}

bool rackNeedsGoods(const Rack& r) { return r.gameObject().activeInHierarchy() && r.enabled() && !r.IsFull(); }

// Whether any rack lacks goods: asked several times a frame, so by type rather
// than by a walk over the world.
bool anyRackNeedsGoods(const Engine::World& w) {
    bool any = false;
    w.ForEachComponentOfType<Rack>([&](Rack& r) { any = any || rackNeedsGoods(r); });
    return any;
}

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

int64_t balance() {
    auto* pc = PlayerCharacter::Instance();
    return pc && pc->Money() ? pc->Money()->Money() : 0;
}

// Upgrades that make the store earn more or the bot (and the staff) serve faster.
// Offline earnings pay only while the game is closed; the roller and the teleport
// are ways of moving the bot does not use.
bool usefulUpgrade(UpgradeType t) {
    switch (t) {
    case UpgradeType::OfflineEarningsIncome:
    case UpgradeType::OfflineEarningsSpeed:
    case UpgradeType::OfflineEarningsCapacity:
    case UpgradeType::RollerSpeed:
    case UpgradeType::TeleportCooldown: return false;
    default: return true;
    }
}

// The menu a station opens, as its template has it.
const Engine::Prefab& menuTemplate(const UpgradesShop& s) {
    const bool rv4 = Brindlex::System::RemoteConfigLoader::RemoteConfigSettings.RV4;
    switch (s.customersShop) {
    case EShopType::OFFLINEEARNINGS: return s.offlineEarningsMenuPrefab;
    case EShopType::CUSTOMERUPGRADE: return rv4 && s.customersUpgradesMenuPrefabRV4 ? s.customersUpgradesMenuPrefabRV4 : s.customersUpgradesMenuPrefab;
    case EShopType::UPGRADE: break;
    }
    return rv4 && s.upgradesMenuPrefabRV4 ? s.upgradesMenuPrefabRV4 : s.upgradesMenuPrefab;
}

// An upgrade menu on screen, whichever of the station menus it is.
struct OpenMenu {
    const std::vector<std::vector<Engine::Ref<UpgradeButton>>>* rows = nullptr;
    const std::vector<Engine::Ref<Engine::Button>>* tabs = nullptr;
    Engine::Button* close = nullptr;
    int tab = 0;
    bool ready = false;  // popped in: its buttons take taps
    explicit operator bool() const { return rows != nullptr; }
};

template <class M> OpenMenu viewOf(M* m) {
    OpenMenu v;
    if (!m || !m->IsShown() || !m->gameObject().activeInHierarchy()) return v;
    v.rows = &m->buttons;
    v.tabs = &m->categoriesButtons;
    v.close = m->closeButton.get();
    v.tab = m->categoryIndexSelected;
    v.ready = !m->canvasGroup || m->canvasGroup->interactable;
    return v;
}

OpenMenu stationMenu() {
    if (auto v = viewOf(Brindlex::UI::UpgradesMenu::Instance())) return v;
    if (auto v = viewOf(Brindlex::UI::CustomersUpgradesMenu::Instance())) return v;
    return viewOf(Brindlex::UI::OfflineEarningsUpgradeMenu::Instance());
}

// Where a finger lands on a button: the middle of its rectangle, if that is on the screen.
bool screenPoint(const Engine::Component* c, Vector2& at) {
    if (!c || !c->gameObject().activeInHierarchy()) return false;
    auto* rt = c->gameObject().GetComponent<Engine::RectTransform>();
    if (!rt) return false;
    const Engine::Rect r = rt->screenRect();
    at = r.center();
    const Engine::Rect screen{0, 0, static_cast<float>(Engine::Screen::width()), static_cast<float>(Engine::Screen::height())};
    return r.width > 0 && r.height > 0 && screen.Contains(at);
}

// A button outside the window of the scrolling list it sits in: `view` is that
// window on screen, `at` the button's middle.
bool rowOutOfView(const Engine::Component& button, Engine::Rect& view, Vector2& at) {
    auto* rt = button.gameObject().GetComponent<Engine::RectTransform>();
    auto* list = button.gameObject().GetComponentInParent<Engine::ScrollRect>();
    if (!rt || !list) return false;
    auto* window = list->viewport ? list->viewport.get() : list->gameObject().GetComponent<Engine::RectTransform>();
    if (!window) return false;
    view = window->screenRect();
    const Engine::Rect r = rt->screenRect();
    at = r.center();
    // Wholly inside: a row cut by the window's edge may lose its taps to what borders the list.
    return r.y < view.y || r.y + r.height > view.y + view.height || !view.Contains(at);
}

// Where the player stands to be in an object's floor trigger: the middle of its trigger box.
Vector3 triggerCentre(const Engine::GameObject& go) {
    for (auto* box : go.GetComponents<Engine::BoxCollider>())
        if (box->isTrigger) {
            Vector3 c = go.transform().TransformPoint(box->center);
            c.y = go.transform().position().y;
            return c;
        }
    return go.transform().position();
}

// A generator worth the walk: half full, or full.
StockObject* generatorToEmpty(const Engine::World& world, const Vector3& me) {
    StockObject* best = nullptr;
    float bestD = 1e30f;
    for (StockObject* s : world.FindObjectsOfType<StockObject>()) {
        if (!s->enabled() || s->money <= 0 || s->isCollectingMoney) continue;
        if (s->money * 2 < s->capacity && !s->FullSignShown()) continue;
        const float d = flatDistance(me, s->transform().position());
        if (d < bestD) bestD = d, best = s;
    }
    return best;
}

// Once a cashier works, the desk's money is collected only in the cashier's reach
// (its own trigger box); `at` is the middle of that box.
bool cashierReach(const Cashbox* desk, Vector3& at) {
    if (!desk || !desk->HasCashier() || !desk->colliderWithCashier) return false;
    const Engine::Collider* reach = desk->colliderWithCashier.get();
    if (!reach->enabled() || !reach->gameObject().activeInHierarchy()) return false;
    at = triggerCentre(reach->gameObject());
    return true;
}

} // namespace AutoplayBotSight
using namespace AutoplayBotSight;

std::vector<AutoplayBot::Offer> AutoplayBot::OffersFor(Engine::World& world) {
    std::vector<Offer> out;
    for (BuildableObject* b : world.FindObjectsOfType<BuildableObject>()) {
        // Not yet set up, paid, or a building of the map rather than of this store.
        if (!b->enabled() || b->completed() || b->Cost() <= 0 || b->DefaultCost() <= 0 || !b->isConnectedToLevel) continue;
        Offer o;
        o.kind = Offer::Kind::Build;
        o.price = b->Cost();
        o.useful = true;
        o.place.reset(&b->gameObject());
        o.label = b->gameObject().name();
        out.push_back(std::move(o));
    }
    for (UpgradesShop* station : world.FindObjectsOfType<UpgradesShop>()) {
        const Engine::Prefab& menu = menuTemplate(*station);
        if (!menu) continue;
        for (UpgradeButton* row : menu.get()->GetComponentsInChildren<UpgradeButton>(true)) {
            PurchaseUpgrade::Options options;
            options.assistantGrade = row->assistantGradeIndex;
            options.stockName = row->stockName;
            options.forcedRV = row->forcedRV;
            const auto quote = PurchaseUpgrade(world, row->type, options).Query();
            if (quote.maxed || quote.needsVideo || !quote.paysPrice || quote.price <= 0 ||
                quote.currency != Brindlex::Gameplay::CURRENCY_TYPE::NORMAL_CURRENCY)
                continue;
            Offer o;
            o.kind = Offer::Kind::Upgrade;
            o.price = quote.price;
            o.useful = usefulUpgrade(row->type);
            o.place.reset(&station->gameObject());
            o.type = row->type;
            o.assistant = row->assistantGradeIndex;
            o.label = station->gameObject().name() + "/" + Brindlex::System::Progression::UpgradeTypeName(row->type) +
                      (row->type == UpgradeType::Assistants ? std::to_string(row->assistantGradeIndex) : "");
            out.push_back(std::move(o));
        }
    }
    return out;
}

int AutoplayBot::Choose(const std::vector<Offer>& offers, int64_t wallet) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(offers.size()); ++i) {
        const Offer& o = offers[static_cast<size_t>(i)];
        if (!o.useful || o.price <= 0 || o.price > wallet) continue;
        if (best < 0 || o.price < offers[static_cast<size_t>(best)].price) best = i;
    }
    return best;
}

const char* AutoplayBot::TaskName(Task t) {
    switch (t) {
    case Task::StartRound: return "start round";
    case Task::Storage: return "storage";
    case Task::Racks: return "racks";
    case Task::Desk: return "desk";
    case Task::Collect: return "collect";
    case Task::Heap: return "heap";
    case Task::Generator: return "generator";
    case Task::Spend: return "spend";
    case Task::Wait: return "wait";
    case Task::Leave: return "leave";
    case Task::MapBuy: return "buy a store";
    case Task::MapEnter: return "enter a store";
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
    // An open menu holds the player where it stands: the store loop finishes with it
    // (buys or closes it) before any walk to a visitor.
    if (stationMenu()) return false;
    if (auto* menu = Brindlex::UI::StockUpgradesMenu::Instance(); menu && menu->IsShown()) return false;
    if (leaving_) return false;  // on the way out the visitors are the next player's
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
    // A new player character means a new scene (a store or the map): everything
    // the bot held of the last one is gone.
    if (auto* pc = PlayerCharacter::Instance(); pc && playerSeen_.get() != &pc->gameObject()) {
        playerSeen_.reset(&pc->gameObject());
        NewScene(now);
    }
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
    if (LevelUpStep(now)) return;
    if (state->State() == RoundState::OnHold) {
        task_ = Task::StartRound;
        StartRound(now);
        return;
    }
    if (state->State() != RoundState::InProgress) {
        Release();
        return;
    }
    if (CloseStrayMenu(now)) return;
    if (Brindlex::Gameplay::OverworldBuildingsManager::Instance()) {
        MapStep(now);
        return;
    }
    UpdateFinish(now);
    if (!leaving_ && finished_ && task_ != Task::Spend && ShouldLeave(now)) {
        leaving_ = true;
        ++storesLeft_;
        task_ = Task::Leave;
        goal_ = Goal{};
        arrived_ = false;
        corners_.clear();
        leaveTapAt_ = -1e30;
    }
    if (leaving_) {
        LeaveStep(now);
        return;
    }
    if (task_ == Task::Spend && offer_.kind == Offer::Kind::Upgrade && !arrived_ && stationMenu()) {
        // The menu opens as the player steps onto the pad, before the middle of it.
        arrived_ = true;
        Release();
    }
    if (task_ == Task::Spend && arrived_ && !SpendDone(now)) {
        BuyAtPlace(now);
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
    if (!arrived_) {
        WalkTo(goal_.point, now);
        if (arrived_) arrivedAt_ = now;
    } else {
        Release();
    }
}

bool AutoplayBot::LevelUpStep(double now) {
    // The level-up popup holds the player until Continue is pressed. It is looked
    // for only while the player is held, so a free walk costs no search.
    auto* pc = PlayerCharacter::Instance();
    auto* mover = pc ? pc->Mover() : nullptr;
    if (!mover || mover->CanMove()) {
        popupSeen_ = -1;
        return false;
    }
    auto* popup = world_.FindObjectOfType<Brindlex::UI::LevelUpPopup>();
    if (!popup || popup->closed() || !popup->gameObject().activeInHierarchy()) {
        popupSeen_ = -1;
        return false;
    }
    Release();
    if (popupSeen_ < 0) popupSeen_ = now;
    // Read it first, as a player would; the panel also scales in.
    if (now - popupSeen_ < kPopupRead || now - lastTap_ < kTapPause) return true;
    Engine::Button* button = popup->continueButton.get();
    Vector2 at;
    if (button && button->IsInteractable() && screenPoint(button, at)) {
        Tap(at);
        ++popupsClosed_;
    }
    return true;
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

namespace AutoplayBotSight {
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
    const bool stockNeeded = anyRackNeedsGoods(world_);
    switch (t) {
    case Task::Storage: return inv && stockNeeded && !inv->IsFull() && world_.FindObjectOfType<Storage>();
    case Task::Racks: return inv && stockNeeded && !inv->IsEmpty();
    case Task::Desk: return shoppersWaiting();
    case Task::Collect: return billsOnPile() > 0;
    case Task::Heap: {
        auto* pc = PlayerCharacter::Instance();
        return pc && heapToPickUp(world_, pc->transform().position());
    }
    case Task::Generator: {
        auto* pc = PlayerCharacter::Instance();
        return pc && generatorToEmpty(world_, pc->transform().position());
    }
    default: return false;
    }
}

bool AutoplayBot::TaskDone() const {
    const double standing = world_.time().unscaledTime - taskStarted_;
    auto* inv = bags();
    switch (task_) {
    case Task::Storage: return !inv || inv->IsFull() || !anyRackNeedsGoods(world_) || standing > kWaitAtSpot + 20;
    case Task::Racks: return !inv || inv->IsEmpty() || !anyRackNeedsGoods(world_);
    case Task::Desk: return !shoppersWaiting();
    case Task::Collect: return billsOnPile() == 0 || standing > kWaitAtSpot + 20;
    case Task::Heap: return !goal_.target || standing > kWaitAtSpot + 20 ||
                            (goal_.target->GetComponent<MoneyHeap>() && goal_.target->GetComponent<MoneyHeap>()->IsCollected());
    case Task::Generator: {
        auto* stock = goal_.target ? goal_.target->GetComponent<StockObject>() : nullptr;
        return !stock || standing > kWaitAtSpot || (stock->money == 0 && !stock->isCollectingMoney);
    }
    case Task::Spend: return SpendDone(world_.time().unscaledTime);
    case Task::Wait: return standing > 0.5;
    default: return true;
    }
}

void AutoplayBot::PickTask(double now) {
    // Money lying on the floor is picked up on the way round, as a player would.
    // Spending comes once per round of the loop, so the store is served between purchases.
    static constexpr Task kLoop[] = {Task::Storage, Task::Racks, Task::Desk, Task::Collect, Task::Heap, Task::Generator, Task::Spend};
    constexpr int kTasks = static_cast<int>(std::size(kLoop));
    int from = 0;
    for (int i = 0; i < kTasks; ++i)
        if (kLoop[i] == task_) from = i + 1;
    Task next = Task::Wait;
    for (int i = 0; i < kTasks; ++i) {
        Task t = kLoop[(from + i) % kTasks];
        // A finished store buys nothing more: the money is saved for the next one.
        if (t == Task::Spend ? !finished_ && SpendNow(now) : TaskHasWork(t)) {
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
        if (Vector3 reach; cashierReach(desk, reach)) {
            g.point = reach;
            g.arriveRadius = 0.3f;
            return true;
        }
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
    case Task::Generator: {
        StockObject* stock = generatorToEmpty(world_, me);
        if (!stock) return false;
        g.point = triggerCentre(stock->gameObject());
        g.arriveRadius = 0.3f;
        g.target.reset(&stock->gameObject());
        return true;
    }
    case Task::Spend: {
        auto* place = offer_.place.get();
        if (!place) return false;
        // A build zone pays while the player is within reach of it; a station's menu
        // opens when the player steps onto its pad.
        g.point = offer_.kind == Offer::Kind::Build ? place->transform().position() : triggerCentre(*place);
        g.arriveRadius = offer_.kind == Offer::Kind::Build ? 0.45f : 0.3f;
        g.target.reset(place);
        return true;
    }
    case Task::Desk:
    case Task::Wait: {
        if (!desk) {
            g.point = me;
            return true;
        }
        // A hired cashier serves; the player stands in the cashier's reach, where the
        // desk's money comes to it.
        if (Vector3 reach; cashierReach(desk, reach)) {
            g.point = reach;
            g.arriveRadius = 0.3f;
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

void AutoplayBot::GiveUp(const std::string& label, double now, double seconds) { avoidUntil_[label] = now + seconds; }

bool AutoplayBot::SpendNow(double now) {
    std::vector<Offer> offers = OffersFor(world_);
    std::erase_if(offers, [&](const Offer& o) {
        auto it = avoidUntil_.find(o.label);
        return it != avoidUntil_.end() && it->second > now;
    });
    const int pick = Choose(offers, balance());
    if (pick < 0) return false;
    offer_ = offers[static_cast<size_t>(pick)];
    step_ = MenuStep::Open;
    stepAt_ = -1;
    scrolls_ = 0;
    spendOver_ = false;
    return true;
}

bool AutoplayBot::SpendDone(double now) const {
    auto* place = offer_.place.get();
    if (spendOver_ || !place || !place->activeInHierarchy()) return true;
    if (offer_.kind == Offer::Kind::Build) {
        auto* b = place->GetComponent<BuildableObject>();
        return !b || b->completed() || balance() <= 0;
    }
    return step_ == MenuStep::Closing && !stationMenu() && now - stepAt_ >= kTapPause;
}

bool AutoplayBot::FindRow(int& tab, int& row) const {
    const OpenMenu m = stationMenu();
    if (!m) return false;
    for (size_t t = 0; t < m.rows->size(); ++t)
        for (size_t r = 0; r < (*m.rows)[t].size(); ++r) {
            const UpgradeButton* b = (*m.rows)[t][r].get();
            if (!b || b->type != offer_.type || !b->Offered()) continue;
            if (offer_.type == UpgradeType::Assistants && b->assistantGradeIndex != offer_.assistant) continue;
            tab = static_cast<int>(t);
            row = static_cast<int>(r);
            return true;
        }
    return false;
}

void AutoplayBot::BuyAtPlace(double now) {
    Release();
    if (stepAt_ < 0) {
        // Just arrived.
        stepAt_ = now;
        ++purchases_;
        if (auto* b = offer_.place->GetComponent<BuildableObject>()) costAtArrival_ = b->Cost();
    }
    if (offer_.kind == Offer::Kind::Build) {
        // Standing in the zone pays tick by tick; a zone that takes nothing is left.
        auto* b = offer_.place->GetComponent<BuildableObject>();
        if (b && b->Cost() < costAtArrival_) {
            costAtArrival_ = b->Cost();
            stepAt_ = now;
        } else if (now - stepAt_ > kBuildStall) {
            GiveUp(offer_.label, now, kAvoidAfterFailure);
            spendOver_ = true;
        }
        return;
    }
    if (now - stepAt_ < kTapPause) return;
    const OpenMenu m = stationMenu();
    Vector2 at;
    int tab = 0, row = 0;
    switch (step_) {
    case MenuStep::Open:
        if (m && m.ready) {
            step_ = MenuStep::Tab;
            stepAt_ = now;
        } else if (now - stepAt_ > kMenuWait) {
            // Already on the pad (the menu opens on stepping in): try again later.
            GiveUp(offer_.label, now, kAvoidAfterFailure / 4);
            spendOver_ = true;
        }
        return;
    case MenuStep::Tab:
        stepAt_ = now;
        if (!m || !FindRow(tab, row)) {
            GiveUp(offer_.label, now, kAvoidAfterFailure);
            step_ = MenuStep::Close;
            return;
        }
        if (tab != m.tab) {
            auto* button = tab < static_cast<int>(m.tabs->size()) ? (*m.tabs)[static_cast<size_t>(tab)].get() : nullptr;
            if (screenPoint(button, at)) Tap(at);
            else {
                GiveUp(offer_.label, now, kAvoidAfterFailure);
                step_ = MenuStep::Close;
            }
            return;  // the row is looked up again on the next step, with the tab shown
        }
        step_ = MenuStep::Row;
        return;
    case MenuStep::Row: {
        stepAt_ = now;
        UpgradeButton* b = m && FindRow(tab, row) && tab == m.tab ? (*m.rows)[static_cast<size_t>(tab)][static_cast<size_t>(row)].get() : nullptr;
        Engine::Button* buy = b ? b->buttonComponent.get() : nullptr;
        if (b && b->CanBuy() && buy && buy->IsInteractable()) {
            // A row below (or above) the list's window is wheeled into view first.
            Engine::Rect view;
            const bool outOfView = rowOutOfView(*buy, view, at);
            if (scrolls_ > 0 && std::fabs(at.y - lastRowY_) < 0.5f) scrolls_ = kMaxScrolls;  // the list is at its end
            lastRowY_ = at.y;
            if (outOfView && scrolls_ < kMaxScrolls) {
                // The wheel turns the list under the mouse: over a row of the same
                // list that is in view, so the wheel reaches the list.
                lastPointer_ = view.center();
                for (auto& other : (*m.rows)[static_cast<size_t>(tab)]) {
                    Vector2 p;
                    Engine::Rect v;
                    if (other && other->buttonComponent && !rowOutOfView(*other->buttonComponent, v, p)) {
                        lastPointer_ = p;
                        break;
                    }
                }
                input_.PointerMove(lastPointer_);
                input_.Scroll(lastPointer_, {0, at.y < view.center().y ? -1.0f : 1.0f});
                ++scrolls_;
                return;
            }
            if (screenPoint(buy, at) && (view.width <= 0 || view.Contains(at))) {
                Tap(at);
                step_ = MenuStep::Close;
                return;
            }
        }
        GiveUp(offer_.label, now, kAvoidAfterFailure);
        step_ = MenuStep::Close;
        return;
    }
    case MenuStep::Close:
        stepAt_ = now;
        step_ = MenuStep::Closing;
        if (m && screenPoint(m.close, at)) Tap(at);
        else if (m) spendOver_ = true;  // no way out on screen: leave it to the stray-menu rule
        return;
    case MenuStep::Closing:
        if (m && now - stepAt_ > kMenuWait) step_ = MenuStep::Close;
        return;
    }
}

void AutoplayBot::Tap(Vector2 at) {
    Release();
    lastPointer_ = at;
    input_.PointerDown(at);
    tapHeld_ = true;
    lastTap_ = world_.time().unscaledTime;
    ++menuTaps_;
}

bool AutoplayBot::CloseStrayMenu(double now) {
    Vector2 at;
    const bool buying = task_ == Task::Spend && offer_.kind == Offer::Kind::Upgrade && !spendOver_;
    if (!buying)
        if (const OpenMenu m = stationMenu()) {
            // A menu the bot did not come for (it walked across a station's pad): closed.
            if (!m.ready || now - lastTap_ < kTapPause) return true;
            if (!screenPoint(m.close, at)) return false;
            Tap(at);
            return true;
        }
    // A generator's menu opens when the player stands still in its zone; the bot
    // buys nothing there.
    if (auto* menu = Brindlex::UI::StockUpgradesMenu::Instance(); menu && menu->IsShown()) {
        if (now - lastTap_ < kTapPause) return true;
        if (!screenPoint(menu->closeButton.get(), at)) return false;
        Tap(at);
        return true;
    }
    return false;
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
    // Round the triggers that would end the scene, unless this walk is meant for one.
    noGo_.Refresh(world_, walkThrough_);
    if (!noGo_.empty() && corners_.size() >= 2) {
        auto walkable = [&nav](const Vector3& p) {
            Engine::NavMeshHit hit;
            return !nav.isBuilt() || nav.SamplePosition(p, hit, 0.2f);
        };
        std::vector<Vector3> rest(corners_.begin() + static_cast<std::ptrdiff_t>(corner_ - 1), corners_.end());
        corners_ = noGo_.Detour(rest, walkable);
        corner_ = 1;
    }
    ++walks_;
    return !corners_.empty();
}

void AutoplayBot::WalkTo(const Vector3& goal, double now) {
    auto* pc = PlayerCharacter::Instance();
    const Vector3 me = pc->transform().position();
    // The steering keeps the drag off the scene-ending triggers whatever the plan says.
    auto steer = [&](Vector2 dir) { return noGo_.empty() ? dir : noGo_.Steer({me.x, me.z}, dir); };
    if (now < unstuckUntil_) {
        Drag(steer(unstuckDir_), 1);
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
    if (len > 1e-4f) Drag(steer(dir / len), std::clamp(left, 0.35f, 1.0f));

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
    const double now = world_.time().unscaledTime;
    if (dragging_ && !stick->touched() && now - pressedAt_ > 0.1) {
        // The press went to something else on screen (a panel still fading out): lift and press again.
        input_.PointerUp(lastPointer_);
        dragging_ = false;
        return;
    }
    if (!dragging_) {
        // A finger goes down in the lower part of the screen; the joystick appears under it.
        anchor_ = {Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.25f};
        lastPointer_ = anchor_;
        input_.PointerDown(anchor_);
        dragging_ = true;
        pressedAt_ = now;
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

// ---------------------------------------------------------------- playing on

namespace AutoplayBotSight {
Brindlex::System::Progression::PlayerProgressManager* progress() { return Brindlex::System::Progression::PlayerProgressManager::Instance(); }

int64_t received() {
    auto* pc = PlayerCharacter::Instance();
    return pc && pc->Money() ? pc->Money()->TotalReceived() : 0;
}

// The wallet holds the saved balance (it loads a few frames after the scene).
bool walletLoaded() {
    auto* pc = PlayerCharacter::Instance();
    auto* manager = progress();
    return pc && pc->Money() && (!manager || manager->Money() == pc->Money()->Money());
}

// A building's doorway that leads in, once the building shows it.
BuildingTriggerController* doorwayOf(const BuildingManager& building) {
    for (auto* d : building.gameObject().GetComponentsInChildren<BuildingTriggerController>())
        if (d->enabled() && d->gameObject().activeInHierarchy()) return d;
    return nullptr;
}

// The store's exit to the map, nearest to `me`.
LevelsSwitchTrigger* exitOf(Engine::World& world, const Vector3& me) {
    LevelsSwitchTrigger* best = nullptr;
    float bestD = 1e30f;
    world.ForEachComponentOfType<LevelsSwitchTrigger>([&](LevelsSwitchTrigger& t) {
        if (!t.enabled() || t.Triggered()) return;
        const float d = flatDistance(me, t.transform().position());
        if (d < bestD) bestD = d, best = &t;
    });
    return best;
}

// A scene switch asked for and under way: an exit stepped on, or a building walked into.
bool switchUnderWay(Engine::World& world) {
    bool on = false;
    world.ForEachComponentOfType<LevelsSwitchTrigger>([&](LevelsSwitchTrigger& t) { on = on || t.Triggered(); }, true);
    world.ForEachComponentOfType<BuildingTriggerController>([&](BuildingTriggerController& t) { on = on || t.Entered(); }, true);
    return on;
}
} // namespace AutoplayBotSight

void AutoplayBot::NewScene(double now) {
    if (dragging_) input_.PointerUp(lastPointer_);
    dragging_ = false;
    task_ = Task::StartRound;
    goal_ = Goal{};
    arrived_ = false;
    corners_.clear();
    corner_ = 0;
    plannedAt_ = -10;
    offer_ = Offer{};
    spendOver_ = false;
    step_ = MenuStep::Open;
    stepAt_ = -1;
    avoidUntil_.clear();
    chasingVisitor_ = false;
    unstuckUntil_ = -1;
    popupSeen_ = -1;
    firstSeen_ = -1;
    finish_.Enter(now);
    finished_ = false;
    finishCheckedAt_ = -1e30;
    leaving_ = false;
    leaveTapAt_ = -1e30;
    walkThrough_ = nullptr;
    noGo_.Clear();
    mapTarget_.reset();
    mapStall_ = -1;
}

void AutoplayBot::GiveUpPlayingOn(const std::string& why, double now) {
    if (!gaveUp_.empty()) return;
    gaveUp_ = why;
    gaveUpAt_ = now;
    finished_ = false;  // the store is played on as before, spending included
    leaving_ = false;
    Engine::Log::info("autoplay: stops playing on at {:.0f} s: {}", now, why);
}

int64_t AutoplayBot::nextStorePrice() const {
    auto* manager = progress();
    if (!manager || mapShopsOwned_ != manager->GetUnlockedShops()) return -1;
    int64_t best = -1;
    for (const auto& [level, b] : map_)
        if (b.forSale && !b.owned && (best < 0 || b.price < best)) best = b.price;
    return best;
}

void AutoplayBot::UpdateFinish(double now) {
    if (auto* manager = progress(); manager && Shop::Instance()) lastStoreLevel_ = manager->GetCurrentLevel();
    finish_.Observe(now, received());
    // Back in a store it had finished (it went to look at the map): still saving.
    if (!finished_ && gaveUp_.empty() && finishedStores_.count(lastStoreLevel_)) finished_ = true;
    if (finished_ || !gaveUp_.empty() || now - finish_.enteredAt() < BotFinishRule::kSettleSeconds) return;
    if (now - finishCheckedAt_ < kFinishCheckEvery) return;
    finishCheckedAt_ = now;
    std::vector<int64_t> builds, upgrades;
    for (const Offer& o : OffersFor(world_)) {
        // One the bot failed to buy lately (out of reach, a menu that would not sell) does not hold the store open.
        auto failed = avoidUntil_.find(o.label);
        if (!o.useful || o.price <= 0 || (failed != avoidUntil_.end() && failed->second > now)) continue;
        (o.kind == Offer::Kind::Build ? builds : upgrades).push_back(o.price);
    }
    finished_ = finish_.Finished(now, builds, upgrades);
    if (finished_) {
        finishedStores_.insert(lastStoreLevel_);
        Engine::Log::info("autoplay: store {} finished at {:.0f} s ({:.0f} a minute)", lastStoreLevel_ + 1, now, finish_.IncomePerMinute());
    }
}

bool AutoplayBot::ShouldLeave(double now) {
    const int64_t price = nextStorePrice();
    if (price < 0) return true;  // not seen since the last store was bought: go and look
    if (balance() >= price) return true;
    if (finish_.TooDear(price, balance()))
        GiveUpPlayingOn("the next store costs " + std::to_string(price) + ", more than " + std::to_string(static_cast<int>(BotFinishRule::kGiveUpHours)) +
                            " hours of this store's income",
                        now);
    return false;
}

void AutoplayBot::LeaveStep(double now) {
    auto* pc = PlayerCharacter::Instance();
    if (switchUnderWay(world_) || now - leaveTapAt_ < kSwitchWait) {
        // The map is on its way.
        Release();
        return;
    }
    if (LevelsSwitchTrigger* exit = exitOf(world_, pc->transform().position())) {
        WalkInto(exit->gameObject(), now);
        return;
    }
    // No exit in this store: the HUD's map button, as a player would.
    Release();
    auto* hud = Brindlex::UI::CanvasMetaManager::Instance();
    Vector2 at;
    if (hud && hud->mapButton && screenPoint(hud->mapButton->GetComponent<Engine::Button>(), at)) {
        Tap(at);
        leaveTapAt_ = now;
        return;
    }
    GiveUpPlayingOn("no way out of the store (no exit, no map button)", now);
}

void AutoplayBot::ReadMap() {
    auto* buildings = Brindlex::Gameplay::OverworldBuildingsManager::Instance();
    auto* manager = progress();
    if (!buildings || !manager) return;
    map_.clear();
    for (const auto& ref : buildings->myBuildingManagers()) {
        const BuildingManager* b = ref.get();
        const BuildableObject* gate = b ? b->FirstBuildable() : nullptr;
        if (!gate || b->Kind() != BuildableType::MapShopBuilding) continue;
        SeenBuilding seen;
        seen.owned = gate->completed();
        seen.forSale = !seen.owned && gate->enabled() && gate->gameObject().activeInHierarchy() && gate->Cost() > 0;
        seen.price = gate->Cost();
        map_[b->playerPrefLevelIndex] = seen;
    }
    mapShopsOwned_ = manager->GetUnlockedShops();
}

void AutoplayBot::MapDecide(double now) {
    auto* buildings = Brindlex::Gameplay::OverworldBuildingsManager::Instance();
    if (!buildings) return;
    BuildingManager* cheapest = nullptr;
    BuildingManager* back = nullptr;    // the store played last
    BuildingManager* newest = nullptr;  // the owned store of the highest level
    bool anyForSale = false, allOwned = true;
    for (const auto& ref : buildings->myBuildingManagers()) {
        BuildingManager* b = ref.get();
        BuildableObject* gate = b ? b->FirstBuildable() : nullptr;
        if (!gate || b->Kind() != BuildableType::MapShopBuilding) continue;
        if (gate->completed()) {
            if (b->playerPrefLevelIndex == lastStoreLevel_) back = b;
            if (!newest || b->playerPrefLevelIndex > newest->playerPrefLevelIndex) newest = b;
            continue;
        }
        allOwned = false;
        if (!gate->enabled() || !gate->gameObject().activeInHierarchy() || gate->Cost() <= 0) continue;
        anyForSale = true;
        if (gate->Cost() <= balance() && (!cheapest || gate->Cost() < cheapest->FirstBuildable()->Cost())) cheapest = b;
    }
    if (cheapest && gaveUp_.empty()) {
        mapTarget_.reset(cheapest);
        task_ = Task::MapBuy;
        mapStall_ = now;
        mapCostSeen_ = cheapest->FirstBuildable()->Cost();
    } else {
        // Nothing it can pay for: back into a store to earn (or to stay, having given up).
        if (allOwned) GiveUpPlayingOn("every store building is owned", now);
        else if (!anyForSale) GiveUpPlayingOn("no store building for sale on the map", now);
        mapTarget_.reset(back ? back : newest);
        task_ = Task::MapEnter;
    }
    goal_ = Goal{};
    arrived_ = false;
    corners_.clear();
}

void AutoplayBot::MapStep(double now) {
    auto* pc = PlayerCharacter::Instance();
    auto* mover = pc->Mover();
    ReadMap();
    // The districts' opening shots hold the player; the wallet loads after the scene.
    if ((mover && !mover->CanMove()) || now - firstSeen_ < kMapSettle || !walletLoaded() || switchUnderWay(world_)) {
        Release();
        return;
    }
    if (!mapTarget_) MapDecide(now);
    BuildingManager* target = mapTarget_.get();
    BuildableObject* gate = target ? target->FirstBuildable() : nullptr;
    if (!gate) {
        Release();
        return;
    }
    if (task_ == Task::MapBuy) {
        if (gate->completed()) {
            ++buildingsBought_;
            task_ = Task::MapEnter;
            goal_ = Goal{};
            arrived_ = false;
            corners_.clear();
        } else {
            walkThrough_ = nullptr;
            if (!arrived_) {
                goal_.point = gate->transform().position();
                goal_.arriveRadius = 0.45f;
                WalkTo(goal_.point, now);
                mapStall_ = now;
                mapCostSeen_ = gate->Cost();
                return;
            }
            // Standing in the paying zone: the price goes down tick by tick.
            Release();
            if (gate->Cost() < mapCostSeen_) {
                mapCostSeen_ = gate->Cost();
                mapStall_ = now;
            } else if (now - mapStall_ > kBuildStall) {
                mapTarget_.reset();  // it takes nothing more: think again
            }
            return;
        }
    }
    BuildingTriggerController* doorway = doorwayOf(*target);
    if (!doorway) {
        Release();  // the door shows once the building is bought
        return;
    }
    WalkInto(doorway->gameObject(), now);
}

void AutoplayBot::WalkInto(Engine::GameObject& trigger, double now) {
    walkThrough_ = &trigger;
    const Vector3 at = triggerCentre(trigger);
    if (flatDistance(at, goal_.point) > 0.01f) {
        goal_ = Goal{};
        goal_.point = at;
        goal_.arriveRadius = 0.1f;
        arrived_ = false;
        corners_.clear();
    }
    if (arrived_) arrived_ = false;  // on the trigger and still here: keep walking in
    WalkTo(goal_.point, now);
}

} // namespace App
