/*
 * Runs a countdown that produces bills and a coroutine that gives them away. SetStats derives
 * capacity and interval from the grades; Update counts cooldown down and calls AddOneBill, which
 * raises money at once and throws a bill whose landing comes back through OnBillLanded. With the
 * player in range, Update starts HandOver, which sets isCollectingMoney to pause production, then
 * either lets FixedUpdate drain moneyStack toward the wallet or passes the bills on one per frame.
 * The amount that counts is money; flyingMoney and moneyStack track visible bills, which may be
 * worth less.
 */
#include "store/StockObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "frame/GameSettings.h"
#include "frame/GameState.h"
#include "frame/Level.h"
#include "money/BillValue.h"
#include "money/CashboxMoneyPile.h"
#include "money/MoneyCollectable.h"
#include "money/MoneyFormat.h"
#include "money/MoneyModifier.h"
#include "money/PlayerMoney.h"
#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/core/WorldService.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/WorldLabel.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerZone.h"
#include "progression/ArgumentError.h"
#include "progression/LevelUpgrades.h"
#include "progression/PlayerProgressManager.h"
#include "services/QuilloSFX.h"
#include "services/Soundbank.h"
#include "ui/StockUpgradesMenu.h"

namespace Brindlex::Gameplay {

using System::Progression::PlayerProgressManager;
using System::Progression::UpgradeType;

void StockObject::Fields(Engine::FieldList<StockObject>& f) {
    f("moneySpawnPoint", &StockObject::moneySpawnPoint)("labelText", &StockObject::labelText)(
        "moneyDropPointsRoot", &StockObject::moneyDropPointsRoot)("moneyRoot", &StockObject::moneyRoot)(
        "fullLabel", &StockObject::fullLabel)("objectsPerTick", &StockObject::objectsPerTick);
}

BOUTIQUE_COMPONENT(StockObject)

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// cast to unsigned char matters: tolower on a negative char is undefined.
bool SameStockName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string StockFullText(Engine::World& world) {
    if (auto& translate = StockObject::PlugsOf(world).getTranslation) {
        std::string text = translate(StockObject::kFullTextKey);
        if (!text.empty()) return text;
    }
    return StockObject::kFullTextFallback;
}

} // namespace

// ---- life ------------------------------------------------------------------------

void StockObject::Awake() {
    auto& zone = PlayerZone::Ensure(gameObject(), PlayerZone::Kind::Trigger);
    Engine::Ref<StockObject> self(this);
    zone.onEnter += [self](PlayerCharacter&) { if (auto* s = self.get()) s->OnPlayerEnter(); };
    zone.onExit += [self] { if (auto* s = self.get()) s->OnPlayerExit(); };
    if (objectsPerTick <= 0) {
        // Zero bills per step would never empty the pile: the hand-over would run for ever.
        Engine::Log::warn("StockObject '{}': objectsPerTick {} must be at least 1; using 1", gameObject().name(), objectsPerTick);
        objectsPerTick = 1;
    }
    if (!moneyRoot) moneyRoot = Engine::Ref<Engine::GameObject>(&gameObject());
    if (!moneyDropPointsRoot || moneyDropPointsRoot->transform().childCount() == 0)
        Engine::Log::warn("StockObject '{}': no drop points; its bills vanish where they land", gameObject().name());
}

void StockObject::Start() {
    if (auto* state = GameState::Instance()) {
        // Before the round cooldown stays 0, which Update reads as idle; this handler starts the
        // first interval. It captures this directly, which is why OnDestroy has to remove it.
        roundToken_ = state->OnRoundStateChange.add([this](RoundState s) {
            if (s == RoundState::InProgress) cooldown = moneyGainTime;
        });
    }
    tweenID = fmt::format("StockObject#{}", static_cast<const void*>(this));
    if (auto* sign = fullLabel.get()) {
        // Read before ShowFullSign scales the sign to 0, as this is the size it grows back to.
        labelScale = sign->transform().localScale();
        sign->SetActive(false);
    }
    fullSignShown_ = false;
    if (auto* settings = Settings::GameSettings::Instance(); settings && !(settings->stockCollectMoneyTime > 0))
        Engine::Log::warn("StockObject '{}': GameSettings.stockCollectMoneyTime is {} (must be above 0); it hands over in one step",
                          gameObject().name(), settings->stockCollectMoneyTime);
    if (RoundInProgress()) {
        // Just built: it grows into place and starts on its first grades.
        PlayBuildAnimation();
        SetStats(false);
    } else {
        SetStats(true);
    }
}

void StockObject::OnDestroy() {
    if (auto* state = GameState::Instance(); state && roundToken_) state->OnRoundStateChange.remove(roundToken_);
    roundToken_ = 0;
    // The label's count and the build growth target this component: they die with it.
}

bool StockObject::RoundInProgress() const {
    auto* state = GameState::Instance();
    return state && state->State() == RoundState::InProgress;
}

const Settings::LevelUpgrades* StockObject::Upgrades() const {
    // The current level's table wins; the progress manager's is the fallback when there is no
    // level or the level has none. A null result makes SetStats stop production.
    if (auto* level = Level::Instance(); level && level->Upgrades()) return level->Upgrades();
    if (auto* manager = PlayerProgressManager::Instance()) return manager->LevelUpgrades();
    return nullptr;
}

bool StockObject::IsBusy() const {
    return std::any_of(flyingMoney.begin(), flyingMoney.end(), [](auto& r) { return static_cast<bool>(r); });
}

void StockObject::PlayBuildAnimation() {
    Engine::Transform& t = transform();
    // The scale has to be read before it is set to 0, or the tweens would grow toward 0. The
    // hand-written Z tween rewrites the current X and Y, leaving those to their own tweens.
    const Engine::Vector3 own = t.localScale();
    t.setLocalScale(Engine::Vector3(0));
    Engine::Tweens::ScaleX(t, own.x, kBuildGrowTime).SetEase(Engine::Ease::OutBack);
    Engine::Tweens::ScaleY(t, own.y, kBuildGrowTime).SetEase(Engine::Ease::OutBounce);
    Engine::Transform* tp = &t;
    Engine::Tweens::To<float>(*this, [tp] { return tp->localScale().z; },
                              [tp](const float& z) {
                                  Engine::Vector3 s = tp->localScale();
                                  s.z = z;
                                  tp->setLocalScale(s);
                              },
                              own.z, kBuildGrowTime)
        .SetEase(Engine::Ease::OutBack);
}

// ---- grades ----------------------------------------------------------------------

void StockObject::SetStats(bool loadFromProgress) {
    // Names are matched without regard to case, and the first match wins. With no match or no
    // manager the grades stay as they are, 0 on a fresh stock.
    if (loadFromProgress) {
        if (auto* manager = PlayerProgressManager::Instance()) {
            for (const auto& saved : manager->GetStockGradesArray()) {
                if (!SameStockName(saved.StockName, gameObject().name())) continue;
                capacityGrade_ = saved.StockMaxMoneyGrade;
                moneyGainTimeGrade_ = saved.StockMoneyGainTimeGrade;
                break;
            }
        }
        if (capacityGrade_ < 0 || moneyGainTimeGrade_ < 0) {
            Engine::Log::warn("StockObject '{}': saved grades {}/{} are below 0; using 0", gameObject().name(), capacityGrade_, moneyGainTimeGrade_);
            capacityGrade_ = std::max(0, capacityGrade_);
            moneyGainTimeGrade_ = std::max(0, moneyGainTimeGrade_);
        }
    }
    const Settings::LevelUpgrades* table = Upgrades();
    if (!table) {
        Engine::Log::warn("StockObject '{}': the store has no upgrade table; it makes no money", gameObject().name());
        isFullyGraded_ = false;
        capacity = 0;
        moneyGainTime = kFallbackGainTime;
    } else {
        isFullyGraded_ = table->UpgradesIsMaxed(UpgradeType::StockMaxMoney, capacityGrade_) &&
                         table->UpgradesIsMaxed(UpgradeType::StockMoneyGainTime, moneyGainTimeGrade_);
        const float capacityValue = table->GetValueGrade(UpgradeType::StockMaxMoney, capacityGrade_).value;
        // The table holds a float: 250.7 becomes 250 before the modifier scales it. NaN and
        // infinity are caught first, since casting them to an integer is undefined.
        const int64_t scaled = std::isfinite(capacityValue) ? MoneyModifier::ModifyValue(static_cast<int64_t>(capacityValue)) : 0;
        if (scaled < 0) Engine::Log::warn("StockObject '{}': capacity {} is below 0; using 0", gameObject().name(), capacityValue);
        capacity = std::max<int64_t>(0, scaled);
        moneyGainTime = table->GetValueGrade(UpgradeType::StockMoneyGainTime, moneyGainTimeGrade_).value;
        if (!(moneyGainTime > 0) || !std::isfinite(moneyGainTime)) {
            // An interval of 0 would leave the stock idle for good (0 means idle).
            Engine::Log::warn("StockObject '{}': gain time {} must be above 0; using {} s", gameObject().name(), moneyGainTime, kFallbackGainTime);
            moneyGainTime = kFallbackGainTime;
        }
    }
    // During a round the interval restarts from the beginning, so a full stock that gains capacity
    // goes back to work: with 100 held and capacity raised from 100 to 150, cooldown goes from 0
    // to moneyGainTime. Outside a round the handler added in Start does this later.
    if (RoundInProgress()) cooldown = money >= capacity ? 0.0f : moneyGainTime;
    // A bigger capacity makes a full stock not full: its sign goes with it.
    if (money < capacity && fullSignShown_) HideFullSign();
    StopLabelCount();
    labelValue_ = money;
    WriteLabel();
}

void StockObject::IncrementGrade(UpgradeType type) {
    switch (type) {
    case UpgradeType::StockMaxMoney: ++capacityGrade_; break;
    case UpgradeType::StockMoneyGainTime: ++moneyGainTimeGrade_; break;
    default:
        throw System::Progression::ArgumentError("type", System::Progression::UpgradeTypeName(type) + " is not a generator's upgrade");
    }
    if (auto* manager = PlayerProgressManager::Instance())
        manager->SaveStockObjectGrades(gameObject().name(), capacityGrade_, moneyGainTimeGrade_);
    else
        Engine::Log::warn("StockObject '{}': no progress to save its grades in", gameObject().name());
    // The raised grades are already in the fields, so nothing is loaded; the upgrade takes effect
    // even when there was no manager to save it.
    SetStats(false);
}

// ---- the label and the sign --------------------------------------------------------

void StockObject::WriteLabel() { SetLabelValue(labelValue_); }

// The counting tween reads labelValue_ as its current value, so it has to follow the number on
// show. The string is built even without a label object, for LabelString.
void StockObject::SetLabelValue(int64_t value) {
    labelValue_ = value;
    labelString_ = Utilites::MoneyFormat::GetMoneyString(value) + "/" + Utilites::MoneyFormat::GetMoneyString(capacity);
    if (auto* label = labelText.get()) label->text = labelString_;
}

void StockObject::StopLabelCount() {
    if (!tweenID.empty()) Engine::Tweens::Kill(world(), tweenID);
}

// The start value is written first because the tween reads its origin from labelValue_. The
// earlier count is killed so that two tweens do not write the label in turn. With no time or no
// distance the label jumps to the end value.
void StockObject::CountLabel(int64_t from, int64_t to, float duration) {
    StopLabelCount();
    SetLabelValue(from);
    if (!(duration > 0) || from == to) {
        SetLabelValue(to);
        return;
    }
    Engine::Ref<StockObject> self(this);
    Engine::Tweens::To<int64_t>(*this, [self] { return self ? self->labelValue_ : int64_t{0}; },
                                [self](const int64_t& v) { if (auto* s = self.get()) s->SetLabelValue(v); }, to, duration)
        .SetEase(Engine::Ease::Linear)
        .SetId(tweenID);
}

void StockObject::ShowFullSign() {
    fullSignShown_ = true;
    auto* sign = fullLabel.get();
    if (!sign) return;
    // Clear the sign's tweens before switching it on: a hide still shrinking would end by
    // deactivating it.
    Engine::Tweens::Kill(sign->transform(), true);
    sign->SetActive(true);
    sign->transform().setLocalScale(Engine::Vector3(0));
    Engine::Tweens::Scale(sign->transform(), labelScale, kFullSignShowTime).SetEase(Engine::Ease::OutBack);
}

void StockObject::HideFullSign() {
    // AddOneBill calls this for each bill that leaves the stock below capacity, so the flag keeps
    // a hidden sign from being tweened again. It is cleared even when there is no sign object, so
    // FullSignShown still follows the stock.
    if (!fullSignShown_) return;
    fullSignShown_ = false;
    auto* sign = fullLabel.get();
    if (!sign) return;
    Engine::Tweens::Kill(sign->transform());
    Engine::Ref<Engine::GameObject> ref(sign);
    Engine::Tweens::Scale(sign->transform(), Engine::Vector3(0), kFullSignHideTime).SetEase(Engine::Ease::InBack).OnComplete([ref] {
        if (auto* s = ref.get()) s->SetActive(false);
    });
}

// ---- production --------------------------------------------------------------------

void StockObject::Update() {
    // Checked ahead of the production test, so a full and idle stock can still be emptied. The
    // hand-over holds off while an upgrades menu is open.
    if (playerIsInRange && !UI::StockUpgradesMenu::Instance() && !isCollectingMoney && money > 0) StartSequence(HandOver());

    if (isCollectingMoney || money >= capacity || !(cooldown > 0)) return;
    cooldown -= Engine::Time::deltaTime();
    // At most one bill is made per frame, and time past 0 is dropped rather than carried into the
    // next interval. At capacity cooldown becomes 0, and the stock idles until a hand-over or
    // SetStats restarts it.
    if (cooldown <= 0) {
        AddOneBill();
        cooldown = money >= capacity ? 0.0f : moneyGainTime;
    }
}

Engine::GameObject* StockObject::CreateBill(const Engine::Vector3& position) {
    Engine::Transform* parent = moneyRoot ? &moneyRoot->transform() : &transform();
    Engine::GameObject* bill = nullptr;
    if (auto* settings = Settings::GameSettings::Instance())
        if (Engine::Prefab prefab = settings->MoneyCollectablePrefab()) bill = world().Instantiate(*prefab.get(), parent);
    // Without a prefab a bare object stands in. AddOneBill uses the MoneyCollectable without a
    // check, so one is added below when the bill lacks it.
    if (!bill) bill = world().CreateGameObject("Bill", parent);
    if (!bill->GetComponent<MoneyCollectable>()) bill->AddComponent<MoneyCollectable>();
    bill->SetActive(true);
    bill->transform().setPosition(position);
    bill->transform().setRotation(Engine::Quaternion(1, 0, 0, 0));
    return bill;
}

void StockObject::AddOneBill() {
    // The money counts from this moment, before the bill has landed. It is added whole: 90 held of
    // 100 plus a bill worth 25 gives 115, and the stock is full.
    const int64_t before = money;
    const int64_t worth = BillValue::Current();
    money = Engine::Money::add(money, worth);
    produced_ = Engine::Money::add(produced_, worth);

    const Engine::Vector3 spawn = moneySpawnPoint ? moneySpawnPoint->transform().position() : transform().position();
    Engine::GameObject* bill = CreateBill(spawn);
    flyingMoney.emplace_back(bill);

    // Stop the running count before either branch, or it would overwrite the full text with a
    // number.
    StopLabelCount();
    if (money < capacity) {
        HideFullSign();
        // The count should end before the next bill comes: an interval of 0.2 s counts for 0.1 s,
        // an interval of 1 s for 0.3 s.
        CountLabel(before, money, moneyGainTime < kLabelCountTime ? moneyGainTime * 0.5f : kLabelCountTime);
    } else {
        labelValue_ = money;
        labelString_ = StockFullText(world());
        if (auto* label = labelText.get()) label->text = labelString_;
        ShowFullSign();
    }

    // The visible pile stops at the drop points; the money keeps growing up to the capacity.
    std::erase_if(moneyStack, [](auto& r) { return !r; });
    const int drops = moneyDropPointsRoot ? moneyDropPointsRoot->transform().childCount() : 0;
    Engine::Transform* place = nullptr;
    bool hasPlace = false;
    // The pile size is the index of the next free point: with 4 bills on 6 points the new one goes
    // to child 4. It joins moneyStack when thrown, not on landing, so the next bill does not aim
    // at the same point. Once the points are full, a bill flies to the last one and is removed on
    // landing.
    if (drops > 0 && static_cast<int>(moneyStack.size()) < drops) {
        place = moneyDropPointsRoot->transform().GetChild(static_cast<int>(moneyStack.size()));
        hasPlace = true;
        moneyStack.emplace_back(bill);
    } else if (drops > 0) {
        place = moneyDropPointsRoot->transform().GetChild(drops - 1);
    } else {
        place = moneySpawnPoint ? &moneySpawnPoint->transform() : &transform();
    }
    Engine::Ref<StockObject> self(this);
    Engine::Ref<Engine::GameObject> billRef(bill);
    bill->GetComponent<MoneyCollectable>()->JumpToStockObjectStack(*place, [self, billRef, hasPlace] {
        if (auto* s = self.get()) s->OnBillLanded(billRef, hasPlace);
    });
}

void StockObject::OnBillLanded(Engine::Ref<Engine::GameObject> bill, bool hasPlace) {
    // Dead references are dropped along with the landed bill. A bill without a place is not in
    // moneyStack, so no hand-over would pick it up; it is removed here.
    std::erase_if(flyingMoney, [&](auto& r) { return !r || r == bill.get(); });
    if (hasPlace) return;
    if (auto* b = bill.get()) {
        if (auto* m = b->GetComponent<MoneyCollectable>()) m->Remove();
        else world().Destroy(b);
    }
}

// ---- hand-over ---------------------------------------------------------------------

StockObject::Plugs& StockObject::PlugsOf(Engine::World& world) { return Engine::WorldService<Plugs>(world); }

void StockObject::OnPlayerEnter() { playerIsInRange = true; }
void StockObject::OnPlayerExit() { playerIsInRange = false; }

void StockObject::LandFlyingMoney() {
    // Last first, as they were thrown; each landing edits flyingMoney, so walk a copy.
    const auto inFlight = flyingMoney;
    for (auto it = inFlight.rbegin(); it != inFlight.rend(); ++it)
        if (auto* bill = it->get())
            if (auto* m = bill->GetComponent<MoneyCollectable>()) m->ForceCompleteJump();
    std::erase_if(flyingMoney, [](auto& r) { return !r; });
}

void StockObject::PruneMoneyStack() {
    std::erase_if(moneyStack, [](auto& r) { return !r; });
}

Engine::Vector3 StockObject::PileCentre() const {
    Engine::Vector3 sum(0);
    int n = 0;
    for (auto& r : moneyStack)
        if (auto* bill = r.get()) {
            sum += bill->transform().position();
            ++n;
        }
    if (n > 0) return sum / static_cast<float>(n);
    return moneySpawnPoint ? moneySpawnPoint->transform().position() : transform().position();
}

Engine::Sequence StockObject::HandOver() {
    const int64_t worth = BillValue::Current();
    // Less than one bill's worth is not handed over. Both early exits come before
    // isCollectingMoney is set, so production goes on and Update can try again later.
    if (money < worth) co_return;
    auto* player = PlayerCharacter::Instance();
    PlayerMoney* wallet = player ? player->Money() : nullptr;
    if (!wallet) co_return;  // nobody to hand to: the money stays here

    isCollectingMoney = true;
    const float now = static_cast<float>(Engine::Time::time());
    if (now - lastSfxTime > kCashSoundInterval) {
        Quillo::Audio::QuilloSFX::Play(System::Soundbank::Money::SFX_CASHIER, 1);
        lastSfxTime = now;
    }
    // Bills in the air have to settle first: those without a place are removed as they land, which
    // leaves moneyStack as the bills to hand over.
    LandFlyingMoney();
    HideFullSign();
    PruneMoneyStack();

    auto* settings = Settings::GameSettings::Instance();
    if (!(settings && settings->MoneyStack())) {
        // The pop-up, the wallet and the label all read money, so they come before it is set to 0.
        // The wallet is given the whole sum in one call, ahead of the bills FixedUpdate sends.
        if (auto& popUp = PlugsOf(world()).showMoneyCollectPopUp) popUp(PileCentre(), money);
        for (auto& bill : moneyStack) flyingMoney.push_back(bill);
        const float collectTime = settings ? settings->stockCollectMoneyTime : 0.0f;
        objectsPerTick = CashboxMoneyPile::ObjectsPerTick(static_cast<int>(moneyStack.size()), collectTime, world().time().fixedDeltaTime);
        flyTarget_ = Engine::Ref<Engine::GameObject>(player->MoneyTarget() ? player->MoneyTarget() : &player->gameObject());
        wallet->AddMoney(money, settings ? std::max(0.0f, settings->moneyFlyDuration) : 0.0f);
        CountLabel(money, 0, collectTime);
        money = 0;
        // This flag lets FixedUpdate empty the pile while the coroutine waits. Update makes no
        // bills meanwhile, so the pile does not grow under it.
        sendingToWallet_ = true;
        co_await Engine::WaitUntil{[this] { return MoneyStackEmpty(); }};
        sendingToWallet_ = false;
        cooldown = moneyGainTime;
    } else {
        cooldown = moneyGainTime;
        // Only whole bills go: 130 held at 25 a bill is 5 bills, 125 handed over and 5 kept. If 3
        // of them lie on the points, the worth of the other 2, 50, goes directly to the wallet.
        const int64_t bills = money / worth;
        const int64_t handed = Engine::Money::mul(bills, worth);
        CountLabel(money, money - handed, kLabelCountTime);
        money -= handed;
        // Bills beyond the drop points were never kept: their worth goes straight to the
        // wallet, and the bills that do lie here go onto the pile one per frame.
        const int64_t lying = std::min<int64_t>(bills, static_cast<int64_t>(moneyStack.size()));
        if (bills > lying) wallet->AddMoney(Engine::Money::mul(bills - lying, worth), 0);
        Engine::Ref<PlayerMoney> walletRef(wallet);
        // The loop spans several frames, so bills and wallet may vanish in between: the pile is
        // pruned on each turn and the wallet is reached through a Ref.
        for (int64_t i = 0; i < lying; ++i) {
            PruneMoneyStack();
            if (moneyStack.empty()) {
                // The bill vanished while waiting for its turn: its worth still reaches the player.
                if (auto* w = walletRef.get()) w->AddMoney(worth, 0);
            } else {
                Engine::GameObject* bill = moneyStack.front().get();
                moneyStack.erase(moneyStack.begin());
                bill->transform().SetParent(nullptr, true);
                if (auto* m = bill->GetComponent<MoneyCollectable>()) m->CollectFromStockObject();
                else if (auto* w = walletRef.get()) {
                    w->AddMoney(worth, 0);
                    world().Destroy(bill);
                }
            }
            // There is no wait after the last bill: 3 bills take 2 waits, and isCollectingMoney
            // clears right after the third.
            if (i + 1 < lying) co_await Engine::NextFrame{};
        }
    }
    isCollectingMoney = false;
}

void StockObject::FixedUpdate() {
    if (!sendingToWallet_) return;
    Engine::Haptics::LightImpact();
    // Bills leave from the end of the pile, last placed first. Ten bills at 3 a step go out as 3,
    // 3, 3 and 1, and the empty pile then ends the wait in HandOver. Each is taken out of
    // flyingMoney too, where HandOver listed it, so IsBusy turns false once the last has been
    // sent.
    for (int i = 0; i < std::max(1, objectsPerTick) && !moneyStack.empty(); ++i) {
        Engine::Ref<Engine::GameObject> bill = moneyStack.back();
        moneyStack.pop_back();
        std::erase_if(flyingMoney, [&](auto& r) { return !r || r == bill; });
        if (auto* b = bill.get()) {
            if (auto* m = b->GetComponent<MoneyCollectable>()) m->CollectWithoutStack(flyTarget_);
            else world().Destroy(b);
        }
    }
}

} // namespace Brindlex::Gameplay
