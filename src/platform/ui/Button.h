#pragma once
// A clickable control: onClick fires when a press and release land on it
// (and no drag took the pointer in between) while it is interactable.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class Button final : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    static void Fields(FieldList<Button>& f) { AddSelectableFields(f); }

    void OnPointerClick(PointerEventData& e) override;
    void Press();  // as a click would, when interactable
};

} // namespace Engine
