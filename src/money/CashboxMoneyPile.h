#pragma once
// The cash desk's pile of bills: one bill per drop point, the whole sum kept in
// money, and the collection of the pile into the wallet a few bills per physics step.
// The desk (Cashbox) owns one of these and forwards its money calls to it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Sequence.h"

namespace Brindlex::Gameplay {

class CashboxMoneyPile : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> moneyDropPointsRoot;  // children = drop points, in order
    int64_t moneyAmount = 0;
    int objectsPerTick = 1;
    bool isCollectingMoney = false;
    float lastSfxTime = 0;  // game time the till last rang
    std::vector<Engine::Ref<Engine::GameObject>> flyingMoney;
    std::vector<Engine::Ref<Engine::GameObject>> moneyStack;
    std::vector<Engine::Ref<Engine::GameObject>> moneyToCollect;

    int64_t MoneyAmount() const { return moneyAmount; }
    // Stores the amount; while a round runs it is also saved as the desk money.
    void SetMoneyAmount(int64_t amount);
    int MoneyCount() const { return static_cast<int>(moneyStack.size()); }
    Engine::GameObject* GetLastMoneyFromStack() const { return moneyStack.empty() ? nullptr : moneyStack.back().get(); }
    bool IsBusy() const;
    int DropPointCount() const;
    int64_t labelAmount() const { return labelAmount_; }

    // Rebuilds the pile for a saved amount: one bill per drop point at most.
    void Restore(int64_t savedAmount, const Engine::Prefab& bill);
    void AddMoneyToStack(Engine::GameObject* bill, Engine::Vector3& position, Engine::Vector3& euler, bool& isFull);
    void AddFlyingMoney(Engine::GameObject* bill) { flyingMoney.emplace_back(bill); }
    void RemoveFlyingMoney(Engine::GameObject* bill);
    void RemoveMoneyFromStack(Engine::GameObject* bill);

    // How many bills leave per physics step so that n bills take about `collectTime`.
    static int ObjectsPerTick(int n, float collectTime, float physicsStep);

    // Collects the pile: the whole amount goes to `creditWallet` (with the fly delay),
    // the bills fly to `flyTarget`. Returns an invalid handle when nothing can be collected.
    Engine::SequenceHandle StartCollection(std::function<void(int64_t amount, float delay)> creditWallet,
                                           Engine::Ref<Engine::GameObject> flyTarget);

    void FixedUpdate() override;

    static void Fields(Engine::FieldList<CashboxMoneyPile>& f) {
        f("moneyDropPointsRoot", &CashboxMoneyPile::moneyDropPointsRoot);
    }

private:
    Engine::Sequence Collection(std::function<void(int64_t, float)> creditWallet);
    int64_t labelAmount_ = 0;
    Engine::Ref<Engine::GameObject> flyTarget_;
};

} // namespace Brindlex::Gameplay
