#pragma once
// The experience overlay on the HUD: the level badge, the bar filling towards the
// next level, the 2x multiplier button and its timer. The bar counts up only once
// the experience icons flying to it have landed, so the number and the stars
// arrive together. Hidden, with everything on it, outside the experience cohorts.
#include <algorithm>
#include <string>

#include "frame/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Brindlex::UI {

class CanvasMetaManager : public Brindlex::Utilities::Singleton<CanvasMetaManager> {
public:
    static constexpr float kCountTime = 0.5f;  // seconds the bar's number and fill take

    Engine::Ref<Engine::GameObject> metaPanel;
    Engine::Ref<Engine::Text> levelText;
    Engine::Ref<Engine::Text> xpText;
    Engine::Ref<Engine::Image> xpFiller;          // a Filled image, horizontal
    Engine::Ref<Engine::RectTransform> xpTarget;  // where experience icons land (the star on the bar)
    // Put between the number and the span ("37 / 120"); our texts have no colour
    // tags, so the shipped overlay sets it blank and colours the span itself.
    std::string textColorSeparator = "<#b3bedb>";
    Engine::Ref<Engine::GameObject> xpPanel;
    Engine::Ref<Engine::GameObject> goldsPanel;
    Engine::Ref<Engine::GameObject> mapButton;
    Engine::Ref<Engine::GameObject> characterCustomizationBtn;
    Engine::Ref<Engine::GameObject> XPMultiplierButton;
    Engine::Ref<Engine::GameObject> XPMultiplierTimerLabel;
    Engine::Ref<Engine::Text> XPMultiplierTimerText;

    int previousXP_POINTS = 0;
    int previousXP_LEVEL = 0;
    bool forceXPAniimation = false;
    int XP_PointsToLand = 0;
    bool MultiplierButtonFlag = false;  // the button's remembered visibility

    void UpdateXPBar();
    void XP_POINT_LANDED() { XP_PointsToLand = std::max(0, XP_PointsToLand - 1); }
    int GetXP_PointsTOLand() const { return XP_PointsToLand; }
    void XP_LEVEL_CHANGED();
    void ToggleMapButtonVisibility(bool forceOff);
    void ToggleXPMultiplierButton(bool IsActive, bool UpdateFlag);
    void UpdateXPMultiplierLabel(bool IsActive, const std::string& TimerString);
    void TryIncreaseXPMultiplier();
    // The map button: saves and switches to the map through the scene switcher
    // (its loading popup when one is plugged in).
    void OnClickMap();

    // What the bar shows now (tests, screenshots).
    float shownFill() const;
    const std::string& shownText() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Fields(Engine::FieldList<CanvasMetaManager>& f) {
        Singleton::Fields(f);
        f("metaPanel", &CanvasMetaManager::metaPanel)("levelText", &CanvasMetaManager::levelText)("xpText", &CanvasMetaManager::xpText)
         ("xpFiller", &CanvasMetaManager::xpFiller)("xpTarget", &CanvasMetaManager::xpTarget)
         ("textColorSeparator", &CanvasMetaManager::textColorSeparator)("xpPanel", &CanvasMetaManager::xpPanel)
         ("goldsPanel", &CanvasMetaManager::goldsPanel)("mapButton", &CanvasMetaManager::mapButton)
         ("characterCustomizationBtn", &CanvasMetaManager::characterCustomizationBtn)
         ("XPMultiplierButton", &CanvasMetaManager::XPMultiplierButton)("XPMultiplierTimerLabel", &CanvasMetaManager::XPMultiplierTimerLabel)
         ("XPMultiplierTimerText", &CanvasMetaManager::XPMultiplierTimerText);
    }

private:
    bool MetaOn() const;
    void Listen(bool on);
    Engine::Sequence BarSequence();
    Engine::Sequence LevelPunch();
    std::string BarText(int value, int span) const;

    Engine::SequenceHandle bar_;
    Engine::EventToken xpChange_ = 0, xpLevelUp_ = 0;
    bool listening_ = false;
    bool started_ = false;
    bool mapRequested_ = false;
};

} // namespace Brindlex::UI
