/*
 * Keeps the experience bar, level badge, map button and multiplier button in step with the
 * player's progress. Start sets the first state and subscribes to the progress manager; from then
 * on an experience change restarts the bar sequence, which may send off an icon, waits for it to
 * land, and then counts text and fill to the new values. The previousXP fields hold the values of
 * the last finished run and serve as the starting point of the next. Enabling and disabling the
 * object adds and removes the subscriptions.
 */
#include "ui/CanvasMetaManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "map/SceneSwitcher.h"
#include "platform/camera/Camera.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Button.h"
#include "player/PlayerCharacter.h"
#include "progression/MetaLayerHooks.h"
#include "progression/PlayerProgressManager.h"
#include "progression/XPHandler.h"
#include "services/RemoteConfigLoader.h"
#include "ui/EffectsPanel.h"

namespace Brindlex::UI {

using System::Progression::PlayerProgressManager;

namespace CanvasMetaParts {
// Accepts an empty handle, so callers can pass panels that a scene does not have.
void Show(const Engine::Ref<Engine::GameObject>& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}
// The player's place on the screen, where experience icons start.
Engine::Vector3 PlayerScreenPoint(Engine::World& world, Engine::Vector3 fallback) {
    auto* player = Gameplay::PlayerCharacter::Instance();
    auto* camera = Engine::Camera::mainOf(world);
    if (!player || !camera) return fallback;
    // Aims 2 units above the player's position. Only x and y of the result are kept; the depth is
    // dropped.
    const Engine::Vector3 p = camera->WorldToScreenPoint(player->transform().position() + Engine::Vector3{0, 2.0f, 0});
    return {p.x, p.y, 0};
}
} // namespace CanvasMetaParts

bool CanvasMetaManager::MetaOn() const { return System::Progression::MetaLayerHooks::Of(world()).IsMetaOn(); }

void CanvasMetaManager::Awake() {
    if (!RegisterInstance()) return;
    // The bar is a filled image whatever the scene says: a content file cannot set
    // an Image's "type" (the key names the component there).
    if (auto* fill = xpFiller.get()) fill->type = Engine::ImageType::Filled;
}

void CanvasMetaManager::Start() {
    // Subscribing waits for the first setup below. OnEnable does it only from the second time on,
    // when this flag is set.
    started_ = true;
    CanvasMetaParts::Show(metaPanel, true);
    auto* manager = PlayerProgressManager::Instance();
    const bool seen = System::Progression::MetaLayerHooks::Of(world()).CustomizationSeen();
    if (MetaOn()) {
        if (manager) {
            // Points are kept relative to the last milestone: 130 points past a milestone of 100
            // are stored as 30. Taking the present values here lets the first bar update see no
            // change, so it sends no icon.
            previousXP_POINTS = manager->XP_POINTS() - manager->GetPastMilestonePoints();
            previousXP_LEVEL = manager->GetLevelFromXP_POINTS();
        }
        if (auto* t = levelText.get(); t && manager) t->SetText(std::to_string(manager->GetLevelFromXP_POINTS()));
        // Must come after the previous values are set, since the sequence compares against them.
        UpdateXPBar();
        if (System::RemoteConfigLoader::RemoteConfigSettings.MetaNoGoldBars) CanvasMetaParts::Show(goldsPanel, false);
        if (!seen) {
            CanvasMetaParts::Show(xpPanel, false);
            CanvasMetaParts::Show(characterCustomizationBtn, false);
        }
    } else {
        CanvasMetaParts::Show(xpPanel, false);
        CanvasMetaParts::Show(goldsPanel, false);
        if (!seen) CanvasMetaParts::Show(characterCustomizationBtn, false);
    }
    // The multiplier's button and timer wait for the handler's once-a-second update.
    if (!MetaOn() || !MultiplierButtonFlag) CanvasMetaParts::Show(XPMultiplierButton, false);
    CanvasMetaParts::Show(XPMultiplierTimerLabel, false);
    ToggleMapButtonVisibility(false);
    if (auto* button = XPMultiplierButton ? XPMultiplierButton->GetComponent<Engine::Button>() : nullptr) {
        Engine::Ref<CanvasMetaManager> self(this);
        button->onClick += [self] { if (self) self->TryIncreaseXPMultiplier(); };
    }
    if (auto* button = mapButton ? mapButton->GetComponent<Engine::Button>() : nullptr) {
        Engine::Ref<CanvasMetaManager> self(this);
        button->onClick += [self] { if (self) self->OnClickMap(); };
    }
    Listen(true);
}

void CanvasMetaManager::OnEnable() {
    if (started_) Listen(true);
}

void CanvasMetaManager::OnDisable() { Listen(false); }

void CanvasMetaManager::Listen(bool on) {
    auto* manager = PlayerProgressManager::Instance();
    // The flag keeps a repeated call from subscribing twice. Without a manager it stays unchanged,
    // so a later enable can try again.
    if (on == listening_ || !manager) return;
    if (on) {
        Engine::Ref<CanvasMetaManager> self(this);
        // The returned handles are kept because removal needs them.
        xpChange_ = manager->On_XP_Change.add([self] { if (self) self->UpdateXPBar(); });
        // A level-up can leave the relative points equal: 120 points after milestone 100 and 220
        // after milestone 200 both give 20. The flag makes the next bar run send its icon in that
        // case too.
        xpLevelUp_ = manager->On_XP_LEVEL_UP.add([self] { if (self) self->forceXPAniimation = true; });
    } else {
        manager->On_XP_Change.remove(xpChange_);
        manager->On_XP_LEVEL_UP.remove(xpLevelUp_);
    }
    listening_ = on;
}

std::string CanvasMetaManager::BarText(int value, int span) const {
    return fmt::format("{} {}/ {}", value, textColorSeparator, span);
}

void CanvasMetaManager::UpdateXPBar() {
    // Only one run may write the bar. A stopped run has not stored its values, so the new one
    // still counts from the last finished state, while the fill goes on from where it stands.
    bar_.Stop();
    bar_ = StartSequence(BarSequence());
}

Engine::Sequence CanvasMetaManager::BarSequence() {
    auto* manager = PlayerProgressManager::Instance();
    if (!manager) co_return;
    const int level = manager->GetLevelFromXP_POINTS();
    const int past = manager->GetPastMilestonePoints();
    const int current = manager->XP_POINTS() - past;
    // At least 1, so that equal milestones do not lead to a division by zero below.
    const int span = std::max(1, manager->GetNextMilestonePoints() - past);
    auto* effects = EffectsPanel::Instance();
    if ((current != previousXP_POINTS || forceXPAniimation) && effects && Gameplay::PlayerCharacter::Instance()) {
        // Counted before the icon starts, so that the wait below holds. A run stopped while
        // waiting leaves its count in place for the next one.
        XP_PointsToLand += 1;
        Engine::Vector3 fallback{0, 0, 0};
        if (auto* rect = GetComponent<Engine::RectTransform>()) {
            const auto c = rect->screenRect();
            fallback = {c.x + c.width * 0.5f, c.y + c.height * 0.5f, 0};
        }
        effects->DoXPAnimation(1, manager->GetLastXPAdded(), CanvasMetaParts::PlayerScreenPoint(world(), fallback), xpTarget.get(), nullptr, 0);
    }
    // Text and fill stand still until the count is back at zero. With no icon sent and none
    // pending, this passes at once.
    co_await Engine::WaitWhile{[this] { return XP_PointsToLand > 0; }};
    forceXPAniimation = false;
    const int from = previousXP_POINTS;
    const float fromFill = xpFiller ? xpFiller->fillAmount : 0.0f;
    // After a level change the fill runs to full instead of to the new fraction. The level is
    // stored at the end, so a later run on the same level moves to the real fraction, such as 30
    // of 120 as 0.25.
    const float toFill = level != previousXP_LEVEL ? 1.0f : std::clamp(static_cast<float>(current) / static_cast<float>(span), 0.0f, 1.0f);
    XP_PointsToLand = 0;
    float t = 0;
    while (true) {
        // The first pass draws the start values at k = 0, and the pass with k = 1 draws the exact
        // end values before the loop breaks.
        const float k = std::min(1.0f, t / kCountTime);
        // The number moves linearly: from 10 to 40 it shows 25 at half time. It counts downward
        // when a new level makes the relative points smaller.
        if (auto* text = xpText.get()) text->SetText(BarText(from + static_cast<int>(std::lround((current - from) * k)), span));
        // OutBack runs past its target before settling, so the clamp keeps the fill from leaving 0
        // to 1.
        if (auto* fill = xpFiller.get()) fill->fillAmount = std::clamp(fromFill + (toFill - fromFill) * Engine::EvaluateEase(Engine::Ease::OutBack, k), 0.0f, 1.0f);
        if (k >= 1.0f) break;
        co_await Engine::NextFrame{};
        t += Engine::Time::deltaTime();
    }
    // Stored only when the count has finished; a run that is stopped earlier leaves the old
    // starting point.
    previousXP_POINTS = current;
    previousXP_LEVEL = level;
}

void CanvasMetaManager::XP_LEVEL_CHANGED() {
    auto* manager = PlayerProgressManager::Instance();
    if (auto* t = levelText.get(); t && manager) t->SetText(std::to_string(manager->GetLevelFromXP_POINTS()));
    StartSequence(LevelPunch());
    UpdateXPBar();
}

// The badge gives a short elastic punch after 0.1 s (10 swings over 0.5 s).
Engine::Sequence CanvasMetaManager::LevelPunch() {
    auto* text = levelText.get();
    Engine::Transform* badge = text && text->transform().parent() ? text->transform().parent() : nullptr;
    if (!badge) co_return;
    co_await Engine::WaitForSeconds{0.1f};
    // The resting scale is read after the delay, just before the first swing changes it.
    const Engine::Vector3 rest = badge->localScale();
    float t = 0;
    while (t < 0.5f) {
        const float k = t / 0.5f;
        // The swing is at most 1 percent and fades with time: about 1.0098 at the first peak (k =
        // 0.025) and 1.0048 just past the middle (k = 0.525).
        const float s = 1.0f + 0.01f * (1.0f - k) * std::sin(k * 10.0f * 6.2831853f);
        badge->setLocalScale(rest * s);
        co_await Engine::NextFrame{};
        t += Engine::Time::deltaTime();
    }
    // The loop can leave off in the middle of a swing, so the exact resting scale is put back.
    badge->setLocalScale(rest);
}

void CanvasMetaManager::ToggleMapButtonVisibility(bool forceOff) {
    auto* scene = world().scenes().GetActiveScene();
    const bool onMap = scene && scene->name() == "Overworld";
    // A missing entry reads as 0, which keeps the button hidden until a nonzero value is stored.
    const bool visited = Engine::PreferenceStore::Get().GetInt("VISIT_MAP", 0) != 0;
    // Seam "map tutorial": the first time the button shows, its tutorial popup comes here.
    CanvasMetaParts::Show(mapButton, !(onMap || forceOff || !visited));
}

void CanvasMetaManager::OnClickMap() {
    // A second tap while the map loads would queue a second switch.
    if (mapRequested_) return;
    mapRequested_ = true;
    CanvasMetaParts::Show(mapButton, false);
    Gameplay::SceneSwitcher::ShowLoadScenePopup(world(), Gameplay::SceneToLoadType::MAP);
}

void CanvasMetaManager::ToggleXPMultiplierButton(bool IsActive, bool UpdateFlag) {
    auto* handler = System::Progression::XPHandler::Instance();
    if (!MetaOn()) {
        CanvasMetaParts::Show(XPMultiplierButton, false);
        return;
    }
    // With UpdateFlag the given state is remembered and shown. Without it IsActive is ignored and
    // the remembered state is shown again. The handler is told to ignore its button updates when
    // the button is put away with the flag, and to resume on a plain refresh.
    if (UpdateFlag) {
        MultiplierButtonFlag = IsActive;
        CanvasMetaParts::Show(XPMultiplierButton, IsActive);
        if (!IsActive && handler) handler->IgnoreUpdateMultiplierButton = true;
    } else {
        CanvasMetaParts::Show(XPMultiplierButton, MultiplierButtonFlag);
        if (handler) handler->IgnoreUpdateMultiplierButton = false;
    }
}

void CanvasMetaManager::UpdateXPMultiplierLabel(bool IsActive, const std::string& TimerString) {
    const bool on = IsActive && MetaOn();
    CanvasMetaParts::Show(XPMultiplierTimerLabel, on);
    // The text is set even while the label is hidden.
    if (auto* t = XPMultiplierTimerText.get()) t->SetText(TimerString);
}

void CanvasMetaManager::TryIncreaseXPMultiplier() {
    if (auto* handler = System::Progression::XPHandler::Instance()) handler->TryIncreaseXPMultiplier();
}

float CanvasMetaManager::shownFill() const { return xpFiller ? xpFiller->fillAmount : 0.0f; }

const std::string& CanvasMetaManager::shownText() const {
    // Static because the method returns a reference, which must stay valid after the call when
    // there is no text object.
    static const std::string none;
    return xpText ? xpText->text : none;
}

} // namespace Brindlex::UI

BOUTIQUE_COMPONENT(Brindlex::UI::CanvasMetaManager)
