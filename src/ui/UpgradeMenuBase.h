#pragma once
// What the upgrade menus share: category tabs over lists of upgrade rows, a
// notification sign on each tab that has something affordable, and the
// pop-in / pop-out of the panel. Opening a menu takes control from the player
// (the movement lock) and raises the UI drag threshold so that scrolling a list
// does not press a row; closing gives both back, once.
//
// Menus created per visit are destroyed when hidden, so each visit starts at
// the first tab; a menu that lives in the scene is only deactivated.
#include <vector>

#include "frame/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerMover.h"
#include "ui/UpgradeButton.h"

namespace Brindlex::UI {

template <class T>
class UpgradeMenuBase : public Utilities::Singleton<T> {
public:
    static constexpr float kShowTime = 0.2f;
    static constexpr int kMenuDragThreshold = 40;  // px a press may travel before it becomes a scroll

    std::vector<Engine::Ref<Engine::GameObject>> categoriesViewports;  // one list per tab
    std::vector<Engine::Ref<Engine::Button>> categoriesButtons;        // the tabs
    Engine::Color inactiveButtonColor{0.78f, 0.80f, 0.85f, 1};
    Engine::Ref<Engine::Image> background;     // the dimmed screen behind the panel
    Engine::Ref<Engine::GameObject> menuTransform;  // the panel that pops in
    std::vector<Engine::Ref<Engine::GameObject>> notificationSigns;  // one per tab
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::Button> closeButton;
    bool destroyOnHide = true;

    // Captured at set-up.
    float backgroundAlpha = 0.6f;
    Engine::Vector3 menuScale{1, 1, 1};
    std::vector<std::vector<Engine::Ref<UpgradeButton>>> buttons;  // the rows of each tab
    int categoryIndexSelected = 0;

    bool IsShown() const { return shown_; }

    void SetActiveCategory(int index) {
        if (index < 0 || index >= static_cast<int>(categoriesViewports.size())) return;
        categoryIndexSelected = index;
        for (int i = 0; i < static_cast<int>(categoriesViewports.size()); ++i) {
            const bool on = i == index;
            if (auto* v = categoriesViewports[static_cast<size_t>(i)].get()) {
                v->SetActive(on);
                if (on) v->transform().SetAsLastSibling();
            }
            if (i < static_cast<int>(categoriesButtons.size()))
                if (auto* b = categoriesButtons[static_cast<size_t>(i)].get())
                    if (auto* img = b->gameObject().template GetComponent<Engine::Image>()) img->color = on ? Engine::Color{1, 1, 1, 1} : inactiveButtonColor;
        }
        UpdateNotificationSigns();
    }

    void UpdateNotificationSigns() {
        for (size_t i = 0; i < notificationSigns.size(); ++i) {
            auto* sign = notificationSigns[i].get();
            if (!sign) continue;
            bool any = false;
            if (static_cast<int>(i) != categoryIndexSelected && i < buttons.size())
                for (auto& b : buttons[i])
                    if (b && CountsForSigns(*b) && b->CanBuy()) any = true;
            sign->SetActive(any);
        }
    }

    virtual void UpdatePricesAvailability() {
        for (auto& tab : buttons)
            for (auto& b : tab)
                if (b) {
                    b->SetCost();
                    b->SetPriceAvailability();
                }
    }

    virtual void Show() {
        auto& go = this->gameObject();
        go.SetActive(true);
        if (!shown_) StopPlayer();
        shown_ = true;
        UpdatePricesAvailability();
        SetActiveCategory(categoryIndexSelected);
        if (auto* g = canvasGroup.get()) g->interactable = false;
        if (auto* bg = background.get()) {
            Engine::Tweens::Kill(bg->transform());
            bg->color.a = 0;
            Engine::Ref<Engine::Image> ref(bg);
            Engine::Tweens::Fade(*bg, [ref] { return ref ? ref->color : Engine::Color{}; }, [ref](const Engine::Color& c) { if (ref) ref->color = c; },
                                 backgroundAlpha, kShowTime);
        }
        Engine::Ref<UpgradeMenuBase> self(this);
        auto interactable = [self] {
            if (self && self->canvasGroup) self->canvasGroup->interactable = true;
        };
        if (auto* panel = menuTransform.get()) {
            Engine::Tweens::Kill(panel->transform());
            panel->transform().setLocalScale(Engine::Vector3(0));
            Engine::Tweens::Scale(panel->transform(), menuScale, kShowTime).SetEase(Engine::Ease::OutBack).OnComplete(interactable);
        } else {
            interactable();
        }
        SetDragThreshold(kMenuDragThreshold);
        OnShown();
    }

    virtual void Hide() {
        if (!shown_) return;
        shown_ = false;
        if (auto* g = canvasGroup.get()) g->interactable = false;
        AllowPlayer();
        if (auto* bg = background.get()) {
            Engine::Ref<Engine::Image> ref(bg);
            Engine::Tweens::Fade(*bg, [ref] { return ref ? ref->color : Engine::Color{}; }, [ref](const Engine::Color& c) { if (ref) ref->color = c; },
                                 0.0f, kShowTime);
        }
        Engine::Ref<UpgradeMenuBase> self(this);
        auto done = [self] {
            if (!self) return;
            if (self->destroyOnHide) self->world().Destroy(&self->gameObject());
            else self->gameObject().SetActive(false);
        };
        if (auto* panel = menuTransform.get()) {
            Engine::Tweens::Kill(panel->transform());
            Engine::Tweens::Scale(panel->transform(), Engine::Vector3(0), kShowTime).SetEase(Engine::Ease::InBack).OnComplete(done);
        } else {
            done();
        }
        SetDragThreshold(Engine::EventSystem::kDefaultDragThreshold);
        OnHidden();
    }

    static void Fields(Engine::FieldList<T>& f) {
        Utilities::Singleton<T>::Fields(f);
        f("categoriesViewports", &UpgradeMenuBase::categoriesViewports)("categoriesButtons", &UpgradeMenuBase::categoriesButtons)(
            "inactiveButtonColor", &UpgradeMenuBase::inactiveButtonColor)("background", &UpgradeMenuBase::background)(
            "menuTransform", &UpgradeMenuBase::menuTransform)("notificationSigns", &UpgradeMenuBase::notificationSigns)(
            "canvasGroup", &UpgradeMenuBase::canvasGroup)("closeButton", &UpgradeMenuBase::closeButton)(
            "destroyOnHide", &UpgradeMenuBase::destroyOnHide);
    }

    void OnDestroy() override {
        // A menu destroyed while open (a scene change) still gives the player back.
        if (shown_) {
            AllowPlayer();
            SetDragThreshold(Engine::EventSystem::kDefaultDragThreshold);
            shown_ = false;
        }
    }

protected:
    // Binds the tabs and the close button, captures the looks and collects the rows.
    void SetUp() {
        if (auto* bg = background.get()) backgroundAlpha = bg->color.a > 0 ? bg->color.a : backgroundAlpha;
        if (auto* panel = menuTransform.get()) menuScale = panel->transform().localScale();
        if (!canvasGroup) canvasGroup.reset(this->gameObject().template GetComponent<Engine::CanvasGroup>());
        Engine::Ref<UpgradeMenuBase> self(this);
        for (size_t i = 0; i < categoriesButtons.size(); ++i)
            if (auto* b = categoriesButtons[i].get()) b->onClick.add([self, i] {
                if (self) self->SetActiveCategory(static_cast<int>(i));
            });
        if (auto* close = closeButton.get()) close->onClick.add([self] {
            if (self) self->Hide();
        });
        CollectButtons();
    }

    void CollectButtons() {
        buttons.assign(categoriesViewports.size(), {});
        for (size_t i = 0; i < categoriesViewports.size(); ++i)
            if (auto* v = categoriesViewports[i].get())
                for (auto* b : v->template GetComponentsInChildren<UpgradeButton>(true)) buttons[i].emplace_back(b);
    }

    // The upgrades menu leaves the roller row out of its signs.
    virtual bool CountsForSigns(const UpgradeButton&) const { return true; }
    virtual void OnShown() {}
    virtual void OnHidden() {}

private:
    Gameplay::Player::PlayerMover* Mover() const {
        auto* pc = Gameplay::PlayerCharacter::Instance();
        if (pc && pc->Mover()) return pc->Mover();
        return this->world().template FindObjectOfType<Gameplay::Player::PlayerMover>();
    }
    void StopPlayer() {
        if (auto* m = Mover()) {
            m->StopMovement();
            mover_.reset(m);
        }
    }
    void AllowPlayer() {
        if (auto* m = mover_.get()) m->TryToEnableMovement();
        mover_ = {};
    }
    void SetDragThreshold(int px) {
        if (auto* es = this->world().template FindObjectOfType<Engine::EventSystem>()) es->pixelDragThreshold = px;
    }

    Engine::Ref<Gameplay::Player::PlayerMover> mover_;
    bool shown_ = false;
};

} // namespace Brindlex::UI
