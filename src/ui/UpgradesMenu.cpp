/*
 * Builds the upgrades menu when it starts: it adds the VIP assistant row where the remote settings
 * ask for it, fits each list's height to its content, then opens the menu. Start fixes the order,
 * since rows must exist before SetUp collects them and the panel's scale must be final before
 * SetUp captures it. After that, price updates walk the collected rows, and GetClosestShopToPlayer
 * searches the shops gathered at start.
 */
#include "ui/UpgradesMenu.h"

#include <algorithm>
#include <limits>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progression/UpgradeEffects.h"
#include "services/RemoteConfigLoader.h"
#include "store/UpgradesShop.h"

namespace Brindlex::UI {

void UpgradesMenu::Fields(Engine::FieldList<UpgradesMenu>& f) {
    UpgradeMenuBase::Fields(f);
    f("disableForceRebuild", &UpgradesMenu::disableForceRebuild)("maxWindowHeight", &UpgradesMenu::maxWindowHeight)(
        "menuRectTransform", &UpgradesMenu::menuRectTransform)("AssistantupgradeButtonPrefab", &UpgradesMenu::AssistantupgradeButtonPrefab)(
        "AssistantupgradesContentPanel", &UpgradesMenu::AssistantupgradesContentPanel);
}

void UpgradesMenu::Awake() {
    // A menu that fails to register as the instance skips the rest of the set-up here.
    if (!RegisterInstance()) return;
    System::Progression::UpgradeEffects::Install(world());
}

void UpgradesMenu::AddVipAssistantRow() {
    const auto& remote = System::RemoteConfigLoader::RemoteConfigSettings;
    if (!(remote.Meta || remote.MetaNoGoldBars)) return;
    auto* frame = menuRectTransform.get();
    if (frame) {
        // Saved before the frame grows, so the MetaNoGoldBars branch can put back the exact size
        // and position.
        defualtFrameHeight_ = frame->sizeDelta.y;
        defualtFrameYPos_ = frame->anchoredPosition.y;
    }
    if (!AssistantupgradeButtonPrefab || !AssistantupgradesContentPanel) return;
    if (frame) {
        frame->sizeDelta.y += kVipRowHeight;
        // Moving down by half the added height keeps the top edge still on a frame with a centred
        // pivot: for a row 100 high, the frame grows by 100 and shifts by 50.
        frame->anchoredPosition.y -= kVipRowHeight / 2;
    }
    auto* row = world().Instantiate(*AssistantupgradeButtonPrefab.get(), &AssistantupgradesContentPanel->transform());
    row->SetActive(true);
    for (auto* t : row->GetComponentsInChildren<Engine::Text>(true))
        if (t->gameObject().name() == "Upgrade Name") t->SetText("VIP ASSISTANT");
    // Has to be set before Show runs the first SetCost, which uses the index to decide whether the
    // row is sold and at what price.
    if (auto* b = row->GetComponentInChildren<UpgradeButton>(true)) b->ForceModifyAssistantGradeIndex(kVipAssistantGrade);
    if (remote.MetaNoGoldBars) {
        row->SetActive(false);
        if (frame) {
            frame->sizeDelta.y = defualtFrameHeight_;
            frame->anchoredPosition.y = defualtFrameYPos_;
        }
    }
}

void UpgradesMenu::Start() {
    AddVipAssistantRow();
    const auto& remote = System::RemoteConfigLoader::RemoteConfigSettings;
    // The cast avoids integer division, and a height of 0 falls back to 1, which counts as wide. A
    // 1080 by 2400 screen gives 0.45 and passes the test below; 3:4 gives 0.75 and does not.
    const float aspect = Engine::Screen::height() > 0 ? static_cast<float>(Engine::Screen::width()) / static_cast<float>(Engine::Screen::height()) : 1;
    if (remote.RV4 && aspect < 0.6f)
        if (auto* panel = menuTransform.get()) panel->transform().setLocalScale(Engine::Vector3(1));
    SetUp();
    if (auto* ui = world().service<Engine::UiSystem>()) ui->ForceRebuild();
    ForceRebuild();
    shops.clear();
    for (auto* s : world().FindObjectsOfType<Gameplay::UpgradesShop>()) shops.emplace_back(s);
    SetActiveCategory(0);
    Show();
}

void UpgradesMenu::UpdatePricesAvailability() {
    for (auto& tab : buttons)
        for (auto& b : tab)
            if (b) {
                b->SetCost();
                b->SetPriceAvailability();
                b->Refresh();
            }
}

// Content 900 high in a window limit of 700 gets a height of 700 and scrolls; content 500 high
// gets 500 and does not. The layout is rebuilt before each measurement, because the previous
// list's new height may have moved things, and once more at the end to apply the last one.
void UpgradesMenu::ForceRebuild() {
    if (disableForceRebuild) return;
    auto* ui = world().service<Engine::UiSystem>();
    for (auto& v : categoriesViewports) {
        auto* view = v.get();
        auto* scroll = view ? view->GetComponentInChildren<Engine::ScrollRect>(true) : nullptr;
        if (!scroll || !scroll->content) continue;
        if (ui) ui->ForceRebuild();
        const float contentHeight = scroll->content->rect().height;
        const bool tooTall = contentHeight > maxWindowHeight;
        scroll->vertical = tooTall;
        const float height = tooTall ? maxWindowHeight : contentHeight;
        if (auto* rt = scroll->gameObject().GetComponent<Engine::RectTransform>()) rt->sizeDelta.y = height;
        if (auto* le = scroll->gameObject().GetComponent<Engine::LayoutElement>()) le->preferredHeight = height;
    }
    if (ui) ui->ForceRebuild();
}

// Squared distances order shops the same way as real ones, so no root is needed. Destroyed and
// inactive shops are skipped, a tie keeps the earlier shop, and the result is null when none is
// left. Without a player, distances are taken from the world origin.
Gameplay::UpgradesShop* UpgradesMenu::GetClosestShopToPlayer() const {
    Gameplay::UpgradesShop* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    auto* pc = Gameplay::PlayerCharacter::Instance();
    const Engine::Vector3 at = pc ? pc->transform().position() : Engine::Vector3(0);
    for (auto& s : shops) {
        auto* shop = s.get();
        if (!shop || !shop->gameObject().activeInHierarchy()) continue;
        const float d = Engine::Math::sqrDistance(shop->transform().position(), at);
        if (d < bestDistance) {
            bestDistance = d;
            best = shop;
        }
    }
    return best;
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::UpgradesMenu)
