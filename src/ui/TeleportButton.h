#pragma once
// The HUD button of the teleport: hidden until the teleport is bought, greyed
// with the seconds left while the teleport cools down. Not in the map scene,
// and not at all with the remote `teleport` switch off.
#include <string>

#include "frame/Singleton.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Brindlex::UI {

class TeleportButton : public Brindlex::Utilities::Singleton<TeleportButton> {
public:
    static constexpr float kPointerSeconds = 7;  // real seconds the hint pointer stays
    static constexpr float kGrowTime = 0.3f;

    Engine::Ref<Engine::Text> cooldownText;
    Engine::Ref<Engine::GameObject> pointer;
    Engine::Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Engine::Ref<Engine::Button> button;

    static void Fields(Engine::FieldList<TeleportButton>& f) {
        Singleton::Fields(f);
        f("cooldownText", &TeleportButton::cooldownText)("pointer", &TeleportButton::pointer);
    }

    void Show();
    void Click();
    void SetCooldownText(int secondsLeft);
    void ToggleButtonState(bool isActive);
    // "MM:SS" of whole minutes and the seconds left over (75 -> "01:15").
    static std::string FormatCooldown(int secondsLeft);

    void Awake() override;
    void Start() override;

private:
    Engine::Vector3 fullScale_{1, 1, 1};  // its own scale, that Show grows it to
};

} // namespace Brindlex::UI
