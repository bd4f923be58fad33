#pragma once
// An on/off control; the checkmark graphic shows while on. In a group, a
// click on the toggle that is on does nothing unless the group allows off.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    bool isOn = false;
    Ref<Graphic> graphic;      // the checkmark
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;
    static void Fields(FieldList<Toggle>& f);

    void SetIsOn(bool on, bool notify = true);
    void SetGroup(ToggleGroup* g);
    void OnPointerClick(PointerEventData& e) override;

    void Start() override;
    void OnDestroy() override;

private:
    void showGraphic();
};

} // namespace Engine
