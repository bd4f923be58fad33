#pragma once
// One thing the player pays for, as a command: Query() says what it would cost
// and whether it may run, without touching anything; Execute() runs exactly what
// the query said: it spends through the wallet, applies the change, saves and
// reports (haptics, sounds, analytics, the ads trigger). A purchase that needs a
// rewarded video shows it first and is granted only when the video was watched
// to the end; the query is asked again then, because the store may have moved on
// while the video played.
//
//   PurchaseUpgrade buy(world, UpgradeType::CustomersSpeed);
//   if (buy.Query().CanExecute()) buy.Execute([](PurchaseOutcome o) { ... });
//
// Concrete purchases hold only weak handles (Engine::Ref) to what they change, so
// the copy a pending video keeps finds them gone rather than dangling.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "progression/PurchaseOutcome.h"
#include "progression/PurchaseQuote.h"
#include "progression/PurchaseServices.h"

namespace Engine {
class World;
}
namespace Brindlex::Gameplay {
class PlayerMoney;
class PlayerGoldbars;
}

namespace Brindlex::System::Progression {

class Purchase {
public:
    using Done = std::function<void(PurchaseOutcome)>;

    virtual ~Purchase() = default;

    // Side-effect free: the menus, the bot and the tests ask this.
    virtual PurchaseQuote Query() const = 0;
    // Runs the purchase the query describes. `onDone` hears the final outcome once:
    // at once, or when the video closes (the return value is then WaitingForVideo).
    PurchaseOutcome Execute(Done onDone = {});

    // The wallet balance in a currency (0 without a wallet).
    int64_t Balance(Gameplay::CURRENCY_TYPE currency) const;

protected:
    explicit Purchase(Engine::World& world);
    Purchase(const Purchase&) = default;

    // Just before the price is taken (a counter that must show the spend at once).
    virtual void Prepare(const PurchaseQuote&) {}
    // The change itself, after the price was taken: writes what must be saved.
    virtual void Apply(const PurchaseQuote& quote) = 0;
    // Haptics, sounds, analytics, the ads trigger; after Apply.
    virtual void Report(const PurchaseQuote&) {}
    // The rewarded-video placement (for purchases that can need a video).
    virtual std::string VideoPlacement() const { return {}; }
    // A copy for a pending video to keep.
    virtual std::unique_ptr<Purchase> Clone() const = 0;

    PurchaseServices& services() const { return *services_; }

private:
    PurchaseOutcome Grant(const PurchaseQuote& quote);

    Engine::Ref<Gameplay::PlayerMoney> money_;
    Engine::Ref<Gameplay::PlayerGoldbars> goldbars_;
    std::shared_ptr<PurchaseServices> services_;
};

} // namespace Brindlex::System::Progression
