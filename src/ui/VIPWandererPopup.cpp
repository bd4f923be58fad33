/*
 * Puts up the VIP visitor's offer, pays it out after a completed video and tears the popup down
 * again. Open yields a popup from the content's template or one assembled in code, and Start then
 * freezes the player, fills in the amounts and hooks up the buttons. InitializePopup fixes
 * moneyCount and goldCount once, and the labels, the payout and the flying icons all read them
 * from there. Accepting leads through the video callback to GiveReward and then OnClickHidePopup;
 * declining goes straight to OnClickHidePopup, where closed_ lets the closing steps run once.
 */
#include "ui/VIPWandererPopup.h"

#include <algorithm>

#include "characters/OverworldVisitors.h"
#include "characters/VIPOffer.h"
#include "characters/VIP_OverworldWanderer.h"
#include "money/MoneyFormat.h"
#include "money/PlayerGoldbars.h"
#include "money/PlayerMoney.h"
#include "platform/core/Content.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"
#include "progression/PurchaseServices.h"
#include "services/RemoteConfigLoader.h"
#include "ui/EffectsPanel.h"
#include "ui/GoldbarsCounter.h"
#include "ui/MoneyCounter.h"

namespace Brindlex::UI {

using Gameplay::OverworldVisitors;

namespace {
const char* const kPlacement = "VIPWandererReward";

// Both anchors take the same point, given as a fraction of the parent, so the rect keeps the fixed
// size passed in. A null parent leaves the object without one.
Engine::RectTransform* PopupRect(Engine::World& w, const std::string& name, Engine::GameObject* parent, Engine::Vector2 anchor, Engine::Vector2 size) {
    Engine::GameObject* g = w.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    auto* r = g->AddComponent<Engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->sizeDelta = size;
    return r;
}

Engine::Text* PopupText(Engine::World& w, const std::string& name, Engine::GameObject* parent, Engine::Vector2 anchor, const std::string& text, float size) {
    // The box is 1.6 times the font size high, so a 72 title gets 115.2 units.
    auto* r = PopupRect(w, name, parent, anchor, {760, size * 1.6f});
    auto* t = r->gameObject().AddComponent<Engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = Engine::TextAnchor::MiddleCenter;
    // The text ignores pointer hits, so a button's label does not catch the tap meant for the
    // button under it.
    t->raycastTarget = false;
    return t;
}

Engine::Button* PopupButton(Engine::World& w, const std::string& name, Engine::GameObject* parent, Engine::Vector2 anchor, const std::string& label,
                            Engine::Color color) {
    auto* r = PopupRect(w, name, parent, anchor, {560, 140});
    r->gameObject().AddComponent<Engine::Image>()->color = color;
    auto* b = r->gameObject().AddComponent<Engine::Button>();
    auto* t = PopupText(w, "Label", &r->gameObject(), {0.5f, 0.5f}, label, 56);
    t->color = {1, 1, 1, 1};
    return b;
}
} // namespace

VIPWandererPopup* VIPWandererPopup::Open(Engine::World& world) {
    Engine::GameObject* root = nullptr;
    // An object named HUD counts only if it carries a Canvas. Otherwise the canvas the world finds
    // is used, and with none at all the popup is created without a parent.
    if (auto* hud = world.Find("HUD"); hud && hud->GetComponent<Engine::Canvas>()) root = hud;
    else if (auto* canvas = world.FindObjectOfType<Engine::Canvas>()) root = &canvas->gameObject();
    if (Engine::Prefab authored = Engine::SceneLoader::GetTemplate(world, "VIPWandererPopup"))
        if (auto* g = world.Instantiate(*authored.get(), root ? &root->transform() : nullptr))
            if (auto* popup = g->GetComponent<VIPWandererPopup>()) return popup;
    // A plain panel over the whole screen.
    Engine::GameObject* g = world.CreateGameObject("VIPWandererPopup", root ? &root->transform() : nullptr);
    g->AddComponent<Engine::RectTransform>()->StretchToParent();
    g->AddComponent<Engine::Image>()->color = {0, 0, 0, 0.55f};
    auto* panel = PopupRect(world, "Panel", g, {0.5f, 0.5f}, {840, 940});
    panel->gameObject().AddComponent<Engine::Image>()->color = {0.17f, 0.12f, 0.30f, 0.97f};
    Engine::GameObject* p = &panel->gameObject();
    auto* title = PopupText(world, "Title", p, {0.5f, 0.88f}, "A VIP visitor!", 72);
    title->color = {1.0f, 0.84f, 0.3f, 1};
    PopupText(world, "Offer", p, {0.5f, 0.74f}, "Watch a video for a gift", 46)->color = {1, 1, 1, 1};
    // The references are filled in after the component is added, so this relies on Start running
    // later: Start skips a null button, which would then have neither handler nor animation.
    auto* popup = g->AddComponent<VIPWandererPopup>();
    auto* money = PopupRect(world, "MoneyPanel", p, {0.5f, 0.58f}, {760, 110});
    popup->moneyPanel.reset(&money->gameObject());
    popup->moneyText.reset(PopupText(world, "MoneyText", &money->gameObject(), {0.5f, 0.5f}, "", 84));
    popup->moneyText->color = {0.55f, 1.0f, 0.55f, 1};
    auto* gold = PopupRect(world, "GoldPanel", p, {0.5f, 0.46f}, {760, 100});
    popup->goldPanel.reset(&gold->gameObject());
    popup->goldText.reset(PopupText(world, "GoldText", &gold->gameObject(), {0.5f, 0.5f}, "", 72));
    popup->goldText->color = {1.0f, 0.85f, 0.2f, 1};
    popup->takeRewardButton.reset(PopupButton(world, "TakeButton", p, {0.5f, 0.28f}, "Watch video", {0.18f, 0.65f, 0.25f, 1}));
    popup->cancelButton.reset(PopupButton(world, "CancelButton", p, {0.5f, 0.1f}, "No, thanks", {0.45f, 0.45f, 0.5f, 1}));
    return popup;
}

// The movement stopped here is given back in OnClickHidePopup, so each way of closing the popup
// has to go through that method.
void VIPWandererPopup::Start() {
    if (auto* player = Gameplay::PlayerCharacter::Instance())
        if (auto* mover = player->Mover()) mover->StopMovement();
    auto& purchase = System::Progression::PurchaseServices::Of(world());
    if (purchase.playEffect) purchase.playEffect("SFX_Interface_Special_2", 0);
    InitializePopup();
    // The handlers hold a Ref and test it before use, because a click or a video's end may arrive
    // after the popup is destroyed.
    Engine::Ref<VIPWandererPopup> self(this);
    if (auto* b = takeRewardButton.get()) {
        b->onClick += [self] { if (self) self->OnClickVIPWandererReward(); };
        Grow(b->gameObject(), kTakeButtonDelay);
    }
    if (auto* b = cancelButton.get()) {
        b->onClick += [self] { if (self) self->OnClickHidePopup(); };
        Grow(b->gameObject(), kCancelButtonDelay);
    }
}

// The scale is zeroed at once because the tween first waits out its delay; without that the button
// would stand there full size until then. The take button grows from 0.5 s to 1.0 s, the decline
// button from 3.0 s to 3.5 s.
void VIPWandererPopup::Grow(Engine::GameObject& button, float delay) {
    button.transform().setLocalScale(Engine::Vector3(0));
    Engine::Tweens::Scale(button.transform(), Engine::Vector3(1), kButtonGrowTime).SetEase(Engine::Ease::OutBack).SetDelay(delay);
}

// With no current VIP the computation starts from zero money and zero gold. The results are
// stored, so what is shown is also what GiveReward pays, even if the visitor changes later. A
// reward that is not above zero hides its panel.
void VIPWandererPopup::InitializePopup() {
    auto& map = OverworldVisitors::Of(world());
    const auto* vip = map.currentVIP.get();
    const int64_t money = vip ? vip->moneyToGive : 0;
    const int64_t gold = vip ? vip->goldToGive : 0;
    const auto& remote = System::RemoteConfigLoader::RemoteConfigSettings;
    const Gameplay::VIPOffer offer = Gameplay::VIPOffer::Compute(money, gold, remote.MetaNoGoldBars, remote.Meta, map.UnlockedShops());
    moneyCount = offer.money;
    goldCount = offer.gold;
    if (auto* panel = moneyPanel.get()) panel->SetActive(moneyCount > 0);
    if (auto* t = moneyText.get(); t && moneyCount > 0) t->text = Utilites::MoneyFormat::GetMoneyString(moneyCount);
    if (auto* panel = goldPanel.get()) panel->SetActive(goldCount > 0);
    if (auto* t = goldText.get(); t && goldCount > 0) t->text = Utilites::MoneyFormat::GetMoneyString(goldCount);
}

void VIPWandererPopup::OnClickVIPWandererReward() {
    // A second tap while a video is pending would ask for another one and could pay twice.
    if (closed_ || waitingForVideo_) return;
    auto services = System::Progression::PurchaseServices::SharedOf(world());
    if (services->playEffect) services->playEffect("SFX_Click_2", 0);
    if (!services->showRewardedVideo) {
        Engine::Log::warn("VIPWandererPopup: no rewarded video to show");
        return;
    }
    // Set before the request, since a callback that ran inside the call would clear the flag first
    // and a later assignment would leave the button blocked.
    waitingForVideo_ = true;
    Engine::Ref<VIPWandererPopup> self(this);
    services->showRewardedVideo([self](bool completed) { if (self) self->OnVIPWandererRewarddRVEnd(completed); }, kPlacement);
}

void VIPWandererPopup::OnVIPWandererRewarddRVEnd(bool IsCompleted) {
    // Cleared before the early return, so the player can try again after an unfinished video.
    waitingForVideo_ = false;
    // Closed early: the offer stays on screen.
    if (!IsCompleted || closed_) return;
    // The reward comes before closing because OnClickHidePopup reads isTookReward to start the
    // icons and to tell the visitor how the offer ended.
    GiveReward();
    OnClickHidePopup();
}

// Money and gold are credited independently, so a missing wallet for one is logged and does not
// hold back the other.
void VIPWandererPopup::GiveReward() {
    isTookReward = true;
    auto* player = Gameplay::PlayerCharacter::Instance();
    if (moneyCount > 0) {
        if (auto* wallet = player ? player->Money() : nullptr) wallet->AddMoney(moneyCount, 0);
        else Engine::Log::warn("coud not give money reward");
    }
    if (goldCount > 0) {
        if (auto* bars = player ? player->Goldbars() : nullptr) bars->AddGoldbars(goldCount, 0);
        else Engine::Log::warn("coud not give gold bars reward");
    }
}

// Only for show: no balance changes here. The icons start at the panels' screen positions, or at
// 0, 0 when a panel or its rect is missing. Money sends kFlyIcons icons whatever the amount.
void VIPWandererPopup::FlyRewardToCounters() {
    auto* effects = EffectsPanel::Instance();
    if (!effects) return;
    const auto from = [](const Engine::Ref<Engine::GameObject>& o) {
        auto* rect = o ? o->GetComponent<Engine::RectTransform>() : nullptr;
        const auto p = rect ? rect->screenPosition() : Engine::Vector2{0, 0};
        return Engine::Vector3{p.x, p.y, 0};
    };
    if (moneyCount > 0)
        if (auto* counter = MoneyCounter::Instance()) effects->DoMoneyAnimation(kFlyIcons, from(moneyPanel), counter->MoneyTarget(), nullptr, 0);
    if (goldCount > 0)
        if (auto* counter = GoldbarsCounter::Instance())
            effects->DoHardCurrencyAnimation(static_cast<int>(std::min<int64_t>(goldCount, EffectsPanel::kMaxElements)), from(goldPanel),
                                             counter->GoldbarsTarget(), nullptr, 0);
}

void VIPWandererPopup::OnClickHidePopup() {
    if (closed_) return;
    // Set first, so a further tap or a late video result finds the popup closed and does nothing.
    closed_ = true;
    if (auto* player = Gameplay::PlayerCharacter::Instance())
        if (auto* mover = player->Mover()) mover->TryToEnableMovement();
    // The wallet already holds the reward; the coins (and bars) fly to their counters for the show.
    if (isTookReward) FlyRewardToCounters();
    if (auto* vip = OverworldVisitors::Of(world()).currentVIP.get()) vip->OfferEnded(isTookReward);
    // Destroyed last, as the flight above still reads the panels' positions.
    world().Destroy(&gameObject());
}

} // namespace Brindlex::UI

using Brindlex::UI::VIPWandererPopup;
BOUTIQUE_COMPONENT(VIPWandererPopup)

