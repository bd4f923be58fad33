/*
 * Takes in the bills paid at the desk, lays them out on the drop points and pays the sum to a
 * wallet callback. The sum lives in moneyAmount, apart from the bill objects, so bills that find
 * no free drop point still count. AddMoneyToStack raises the sum when a bill takes off, and the
 * bill reports its landing through RemoveFlyingMoney. StartCollection runs Collection, which
 * queues the collectable bills, pays the whole sum and then waits while FixedUpdate empties
 * moneyToCollect. That queue and isCollectingMoney are what tie the sequence to the physics step.
 */
#include "money/CashboxMoneyPile.h"

#include <algorithm>
#include <cmath>

#include "frame/GameSettings.h"
#include "frame/Level.h"
#include "money/BillValue.h"
#include "money/MoneyCollectable.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "progression/MetaLayerHooks.h"
#include "progression/XPHandler.h"
#include "services/QuilloSFX.h"
#include "services/Soundbank.h"
#include "store/IStoreProgress.h"
#include "store/Shop.h"

namespace Brindlex::Gameplay {

BOUTIQUE_COMPONENT(CashboxMoneyPile)

namespace {
bool Contains(const std::vector<Engine::Ref<Engine::GameObject>>& v, const Engine::GameObject* g) {
    return std::any_of(v.begin(), v.end(), [&](auto& r) { return r.get() == g; });
}
} // namespace

void CashboxMoneyPile::SetMoneyAmount(int64_t amount) {
    moneyAmount = amount;
    auto* shop = Shop::Instance();
    if (shop && shop->RoundInProgress())
        if (auto* progress = StoreProgressOf(world())) progress->SaveCashboxMoney(amount);
}

// A reference whose bill is already gone tests false, so it does not keep the desk busy.
bool CashboxMoneyPile::IsBusy() const {
    return std::any_of(flyingMoney.begin(), flyingMoney.end(), [](auto& r) { return static_cast<bool>(r); });
}

int CashboxMoneyPile::DropPointCount() const { return moneyDropPointsRoot ? moneyDropPointsRoot->transform().childCount() : 0; }

void CashboxMoneyPile::Restore(int64_t savedAmount, const Engine::Prefab& bill) {
    // Written directly rather than through SetMoneyAmount, so restoring a saved sum does not save
    // it again.
    moneyAmount = savedAmount;
    const int64_t p = BillValue::Current();
    // With 70 saved, bills of 10 and 5 drop points, 5 bills appear and the label reads 50 while
    // moneyAmount keeps 70. Without a drop-point root the count is 0, so the loop does not reach
    // the null root.
    const int k = static_cast<int>(std::clamp<int64_t>(Engine::Money::div(savedAmount, p), 0, DropPointCount()));
    Engine::Transform* parent = Level::Instance() ? &Level::Instance()->transform() : nullptr;
    for (int i = 0; i < k && bill; ++i) {
        Engine::GameObject* b = world().Instantiate(*bill.get(), parent);
        Engine::Transform* point = moneyDropPointsRoot->transform().GetChild(i);
        b->transform().setPosition(point->position());
        b->transform().setRotation(point->rotation());
        moneyStack.emplace_back(b);
    }
    labelAmount_ = Engine::Money::mul(static_cast<int64_t>(k), p);
}

void CashboxMoneyPile::AddMoneyToStack(Engine::GameObject* bill, Engine::Vector3& position, Engine::Vector3& euler, bool& isFull) {
    SetMoneyAmount(Engine::Money::add(moneyAmount, BillValue::Current()));
    AddFlyingMoney(bill);
    const int points = DropPointCount();
    // Read before the bill joins the stack, so MoneyCount() is also the index of the next free
    // point. With 5 points and 3 bills the new one goes to index 3; with 5 bills the pile is full
    // and it aims at index 4, the top one. With no points the pile counts as full and its own
    // position is used.
    isFull = MoneyCount() >= points;
    if (points > 0) {
        Engine::Transform* point = moneyDropPointsRoot->transform().GetChild(isFull ? points - 1 : MoneyCount());
        position = point->position();
        euler = point->eulerAngles();
    } else {
        position = transform().position();
        euler = transform().eulerAngles();
    }
    // A bill that finds the pile full stays out of the stack and is only tracked as flying; its
    // worth is already in moneyAmount.
    if (!isFull) moneyStack.emplace_back(bill);
    labelAmount_ = moneyAmount;
}

void CashboxMoneyPile::RemoveFlyingMoney(Engine::GameObject* bill) {
    std::erase_if(flyingMoney, [&](auto& r) { return !r || r.get() == bill; });
}

void CashboxMoneyPile::RemoveMoneyFromStack(Engine::GameObject* bill) {
    std::erase_if(moneyStack, [&](auto& r) { return !r || r.get() == bill; });
    labelAmount_ = Engine::Money::mul(static_cast<int64_t>(MoneyCount()), BillValue::Current());
}

int CashboxMoneyPile::ObjectsPerTick(int n, float collectTime, float physicsStep) {
    if (n <= 0) return 1;
    // A collection time of 0 or less cannot be divided by: everything leaves in one step.
    if (!(collectTime > 0) || !std::isfinite(collectTime)) return n;
    const float span = physicsStep * static_cast<float>(n);
    // 100 bills at a 0.02 s step span 2 s one by one; for a collectTime of 0.5 s that gives 4 per
    // step, or 25 steps. 10 bills span only 0.2 s, so they leave singly and finish early.
    if (collectTime < span) return std::max(1, static_cast<int>(Engine::roundHalfEven(span / collectTime)));
    return 1;
}

Engine::SequenceHandle CashboxMoneyPile::StartCollection(std::function<void(int64_t, float)> creditWallet,
                                                         Engine::Ref<Engine::GameObject> flyTarget) {
    if (isCollectingMoney || moneyStack.empty()) return {};
    // Refuses to start while every bill is still jumping. An object without a MoneyCollectable
    // counts as collectable.
    const bool any = std::any_of(moneyStack.begin(), moneyStack.end(), [](auto& r) {
        auto* m = r ? r->template GetComponent<MoneyCollectable>() : nullptr;
        return !m || m->CanCollect();
    });
    if (!any) return {};
    flyTarget_ = flyTarget;
    return StartSequence(Collection(std::move(creditWallet)));
}

Engine::Sequence CashboxMoneyPile::Collection(std::function<void(int64_t, float)> creditWallet) {
    isCollectingMoney = true;
    for (auto& r : moneyStack) {
        // Skips bills already queued, so none is handed out twice. Bills still in the air are left
        // on the stack.
        if (!r || Contains(moneyToCollect, r.get())) continue;
        auto* m = r->GetComponent<MoneyCollectable>();
        if (!m || m->CanCollect()) moneyToCollect.push_back(r);
    }
    auto* gs = Settings::GameSettings::Instance();
    const float collectTime = gs ? gs->cashboxCollectMoneyTime : 0.0f;
    if (gs && !(collectTime > 0)) {
        static bool warned = false;
        if (!warned) Engine::Log::warn("GameSettings.cashboxCollectMoneyTime is {} (must be above 0): the desk empties in one step", collectTime);
        warned = true;
    }
    objectsPerTick = ObjectsPerTick(static_cast<int>(moneyToCollect.size()), collectTime, world().time().fixedDeltaTime);
    const float flyDelay = gs ? std::max(0.0f, gs->moneyFlyDuration) : 0.0f;
    // Pays the full sum, not the worth of the queued bills. It has to come before
    // SetMoneyAmount(0), or the wallet would receive nothing.
    if (creditWallet && moneyAmount > 0) creditWallet(moneyAmount, flyDelay);
    SetMoneyAmount(0);
    // However often collections start, the till rings at most once per 2 s.
    const float now = static_cast<float>(Engine::Time::time());
    if (now - lastSfxTime > 2.0f) {
        Quillo::Audio::QuilloSFX::Play(System::Soundbank::Money::SFX_CASHIER, 1);
        lastSfxTime = now;
    }
    labelAmount_ = Engine::Money::mul(static_cast<int64_t>(MoneyCount()), BillValue::Current());
    // FixedUpdate drains the queue only while isCollectingMoney is set, so the flag may be cleared
    // only after this wait.
    co_await Engine::WaitUntil{[this] { return moneyToCollect.empty(); }};
    if (auto* xp = System::Progression::XPHandler::Instance(); xp && System::Progression::MetaLayerHooks::Of(world()).IsMetaOn()) xp->CollectMoneyFromCustomers();
    isCollectingMoney = false;
}

void CashboxMoneyPile::FixedUpdate() {
    if (!isCollectingMoney) return;
    for (int i = 0; i < objectsPerTick && !moneyToCollect.empty(); ++i) {
        // Taken from the back, so the last queued bill leaves first. A bill that has vanished
        // meanwhile still uses up one place in the step.
        Engine::Ref<Engine::GameObject> bill = moneyToCollect.back();
        moneyToCollect.pop_back();
        if (!bill) continue;
        // Both lists let go of the bill before it flies off, which lowers the label and frees its
        // place for the next payment.
        RemoveFlyingMoney(bill.get());
        RemoveMoneyFromStack(bill.get());
        if (auto* m = bill->GetComponent<MoneyCollectable>()) m->CollectWithoutStack(flyTarget_);
        else world().Destroy(bill.get());
    }
}

} // namespace Brindlex::Gameplay
