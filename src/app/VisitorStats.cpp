#include "app/VisitorStats.h"

#include <algorithm>

#include "characters/Cashbox.h"
#include "characters/Karen.h"
#include "characters/Robber.h"
#include "characters/VIP.h"
#include "money/Tips.h"
#include "platform/core/World.h"

namespace App {

using Brindlex::Gameplay::Cashbox;
using Brindlex::Gameplay::Karen;
using Brindlex::Gameplay::Robber;
using Brindlex::Gameplay::Tips;
using Brindlex::Gameplay::VIP;

void VisitorStats::Observe(Engine::World& world) {
    // The complaining shopper: a scene that ends while she is still in the store was calmed.
    Karen* k = Karen::Instance();
    if (k != karen_.get()) {
        karen_.reset(k);
        karenRaging_ = false;
    }
    if (k) {
        const bool raging = k->IsMakingAScene();
        if (karenRaging_ && !raging) ++karensCalmed_;
        karenRaging_ = raging;
    }

    // By type, every frame: the world hands out its robbers, VIPs and tips without a walk over everything.
    world.ForEachComponentOfType<Robber>([&](Robber& robber) {
        Robber* r = &robber;
        if (std::none_of(robbers_.begin(), robbers_.end(), [r](const RobberSeen& s) { return s.robber.raw() == r; }))
            robbers_.push_back({Engine::Ref<Robber>(r), false});
    });
    for (auto& s : robbers_) {
        if (Robber* r = s.robber.get()) {
            if (r->WasCaught() && !s.caught) {
                s.caught = true;
                ++robbersCaught_;
            }
        } else if (!s.caught) {
            ++robbersEscaped_;
        }
    }
    std::erase_if(robbers_, [](const RobberSeen& s) { return !s.robber; });

    auto* desk = Cashbox::Instance();
    world.ForEachComponentOfType<VIP>([&](VIP& vip) {
        VIP* v = &vip;
        if (std::none_of(vips_.begin(), vips_.end(), [v](const VipSeen& s) { return s.vip.raw() == v; })) vips_.push_back({Engine::Ref<VIP>(v)});
    });
    for (auto& s : vips_) {
        VIP* v = s.vip.get();
        if (!v || s.counted) continue;
        if (desk && desk->IsInLine(*v)) s.atDesk = true;
        // Leaving from the desk line means it paid (the line is left once the bills are out).
        if (s.atDesk && v->IsLeaving() && !(desk && desk->IsInLine(*v))) {
            s.counted = true;
            ++vipsServed_;
        }
    }
    std::erase_if(vips_, [](const VipSeen& s) { return !s.vip; });

    // VIP tips (the robber's pile is his, not a tip): picked up, a tip goes at once;
    // one whose time runs out shrinks away first.
    world.ForEachComponentOfType<Tips>([&](Tips& tip) {
        Tips* t = &tip;
        if (t->isRobberDropable) return;
        auto it = std::find_if(tips_.begin(), tips_.end(), [t](const TipSeen& s) { return s.tip.raw() == t; });
        if (it == tips_.end()) tips_.push_back({Engine::Ref<Tips>(t), t->IsVanishing()});
        else it->vanishing = t->IsVanishing();
    });
    for (auto& s : tips_)
        if (!s.tip && !s.vanishing) ++tipsCollected_;
    std::erase_if(tips_, [](const TipSeen& s) { return !s.tip; });
}

} // namespace App
