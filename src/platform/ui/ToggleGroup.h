#pragma once
// At most one of its toggles is on (exactly one unless allowSwitchOff).
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/UiBehaviour.h"

namespace Engine {

class Toggle;

class ToggleGroup final : public UiBehaviour {
public:
    bool allowSwitchOff = false;
    static void Fields(FieldList<ToggleGroup>& f);

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // `t` went on: the others go off.
    void NotifyToggleOn(Toggle* t);
    bool AnyTogglesOn() const;
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff();
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

private:
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace Engine
