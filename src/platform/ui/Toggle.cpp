/*
 * Keeps an on/off flag in step with a graphic and with an optional group that wants one toggle on
 * at a time. Clicks go through SetIsOn, which may refuse, then sets the flag, lets the group
 * switch the others off, updates the graphic and fires the event. A group only acts on toggles
 * that have registered, in Start or SetGroup, and it writes their fields directly.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/ui/ToggleGroup.h"

namespace Engine {

BOUTIQUE_COMPONENT(Toggle)
BOUTIQUE_COMPONENT(ToggleGroup)

void Toggle::Fields(FieldList<Toggle>& f) {
    AddSelectableFields(f);
    f("isOn", &Toggle::isOn)("graphic", &Toggle::graphic)("group", &Toggle::group);
}

void ToggleGroup::Fields(FieldList<ToggleGroup>& f) { f("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void Toggle::Start() {
    Selectable::Start();
    if (ToggleGroup* g = group.get()) {
        g->RegisterToggle(this);
        // Registering comes first, and the last to start wins: if A and B both begin on, B's Start
        // turns A off.
        if (isOn) g->NotifyToggleOn(this);
    }
    showGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group.get()) g->UnregisterToggle(this);
    Selectable::OnDestroy();
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group.get()) old->UnregisterToggle(this);
    group.reset(g);
    if (g) {
        g->RegisterToggle(this);
        if (isOn) g->NotifyToggleOn(this);
    }
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic.get()) g->gameObject().SetActive(isOn);
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (isOn == on) return;
    ToggleGroup* g = group.get();
    // The one that is on in a strict group stays on.
    if (!on && g && !g->allowSwitchOff && g->ActiveToggle() == this) {
        bool other = false;
        // Going off is still allowed while another toggle of the group is on, so one remains.
        for (auto& t : g->toggles()) other |= t.get() && t.get() != this && t->isOn;
        if (!other) return;
    }
    isOn = on;
    // The others fire their off events in here, before this toggle fires its own on event.
    if (on && g) g->NotifyToggleOn(this);
    showGraphic();
    if (notify) onValueChanged(isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    // Start after SetGroup registers again; the toggle must not be listed twice.
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // References to toggles that no longer exist are dropped along with t.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t != on && t->isOn) {
            t->isOn = false;  // directly: SetIsOn would refuse while it is the active one
            if (Graphic* g = t->graphic.get()) g->gameObject().SetActive(false);
            t->onValueChanged(false);
        }
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn) {
            t->isOn = false;
            if (Graphic* g = t->graphic.get()) g->gameObject().SetActive(false);
            t->onValueChanged(false);
        }
}

} // namespace Engine
