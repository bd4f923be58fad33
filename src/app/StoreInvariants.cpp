/*
 * Holds separate tallies of the same store against each other: the shop's own count against the
 * visits, rack claims against shoppers, money that came in against where it is now. Check takes
 * visits and sums from the stats, so they must have observed the frame first. A failure doesn't
 * end the check; it goes through Fail, and the busy times of racks carry over to the next check.
 */
#include "app/StoreInvariants.h"

#include <cmath>
#include <fmt/format.h>

#include "app/RunStats.h"
#include "characters/Customer.h"
#include "characters/ICustomerRack.h"
#include "platform/core/World.h"
#include "player/PlayerCharacter.h"
#include "store/Rack.h"
#include "store/Shop.h"

namespace App {

using namespace Brindlex::Gameplay;

namespace {
bool finite(const Engine::Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
} // namespace

void StoreInvariants::Fail(const std::string& kind, const std::string& what) {
    ++count_;
    // The first three of a kind are kept as text, later ones only counted, so a failure repeated
    // every frame doesn't grow the list. ok() still turns false, as a kind's first failure is
    // kept.
    if (++perKind_[kind] > 3) return;
    violations_.push_back(kind + ": " + what);
}

void StoreInvariants::Check(Engine::World& world, const RunStats& stats) {
    ++checks_;
    const double now = world.time().time;
    auto* shop = Shop::Instance();

    // Inside count: shoppers that have started (seen at least once before) and not yet left the floor.
    int inside = 0;
    std::map<const Engine::Component*, int> goals;
    for (const auto& v : stats.visits()) {
        Customer* c = v.shopper.get();
        if (!c) continue;
        if (v.frames > 0 && !c->IsLeavingShop) ++inside;
        if (!finite(c->transform().position())) Fail("position", fmt::format("shopper '{}' stands at a non-number", c->gameObject().name()));
        // A shopper on the way out doesn't count towards a rack, even if Rack() still names one.
        if (!c->IsLeaving())
            if (ICustomerRack* r = c->Rack()) ++goals[&r->RackComponent()];
        // The mark stays in the visit, so one long stay is reported once, not every frame.
        if (!v.overdue && now - v.since > maxVisitSeconds) {
            const_cast<RunStats::Visit&>(v).overdue = true;
            Fail("visit", fmt::format("shopper '{}' has been in the store for {:.0f} s", c->gameObject().name(), now - v.since));
        }
    }
    if (shop && shop->customersInShopCount != inside)
        Fail("inside count", fmt::format("the shop counts {} shoppers inside, {} are (t={:.2f})", shop->customersInShopCount, inside, now));

    // By type, not a walk over the whole world: this runs after every frame of a long run.
    world.ForEachComponentOfType<Rack>([&](Rack& rack) {
        Rack* r = &rack;
        if (goals[r] > 1) Fail("rack claim", fmt::format("{} shoppers head for '{}' (t={:.2f})", goals[r], r->gameObject().name(), now));
        const auto& claim = r->claimant();
        // A raw pointer behind a false reference means the claimant went while still holding the
        // rack; an unclaimed rack has no raw pointer.
        if (claim.raw() && !claim) Fail("rack claim", fmt::format("'{}' is claimed by a shopper that is gone (t={:.2f})", r->gameObject().name(), now));
        if (r->IsBusy()) {
            // Only the first busy check stores the time. Busy from t=100 with a bound of 60, the
            // rack passes at 160, fails at 161 and fails again only past 221.
            auto [it, fresh] = busySince_.try_emplace(r, now);
            if (!fresh && now - it->second > maxRackBusySeconds) {
                Fail("rack busy", fmt::format("'{}' has been busy for {:.0f} s", r->gameObject().name(), now - it->second));
                it->second = now;  // report again only after another full bound
            }
        } else {
            // One free check ends the spell, so short ones don't add up.
            busySince_.erase(r);
        }
    }, true);

    // Every coin that came into the store is in the wallet, was spent, still lies
    // in the world, or vanished with a tip nobody picked up.
    if (stats.walletSeen()) {
        // Negative when more was spent than earned: 100 at the start, 50 earned and 80 spent
        // leaves 70, so -30 here, and -30 + 80 matches the 50 that came in.
        const int64_t wallet = stats.moneyBalance() - stats.balanceAtStart();
        const int64_t books = wallet + stats.moneySpent() + stats.MoneyInTheWorld() + stats.tipsExpired();
        if (stats.SourcesTotal() != books)
            Fail("money", fmt::format("came in {} (desk payments {} +{} at start, heaps {}, tips {}, generators {}) but wallet {:+} + spent {} + "
                                      "in the world {} (desk {}, generators {}, tips {}, flying {}) + expired tips {} = {} (t={:.2f})",
                                      stats.SourcesTotal(), stats.moneyPaid(), stats.deskMoneyAtStart(), stats.moneyFound(), stats.tipsDropped(),
                                      stats.moneyProduced(), wallet, stats.moneySpent(), stats.MoneyInTheWorld(), stats.deskMoney(),
                                      stats.generatorMoney(), stats.tipsLying(), stats.moneyFlying(), stats.tipsExpired(), books, now));
    }

    if (auto* pc = PlayerCharacter::Instance(); pc && !finite(pc->transform().position())) Fail("position", "the player stands at a non-number");
}

std::string StoreInvariants::Summary() const {
    // The count can exceed the lines listed below it.
    std::string s = fmt::format("{} checks, {} violations", checks_, count_);
    for (const auto& v : violations_) s += "\n  " + v;
    return s;
}

} // namespace App
