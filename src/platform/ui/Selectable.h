#pragma once
// Base of the controls (buttons, toggles, sliders, input fields): whether it
// takes input, its state from the pointer, and the colour tint of its graphic
// per state. A canvas group above that is not interactable disables it.
#include "platform/ui/ColorBlock.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Graphic.h"

namespace Engine {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
enum class Transition { None, ColorTint };

class Selectable : public UiBehaviour, public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // the object's own graphic when unset

    bool IsInteractable() const;
    SelectionState currentState() const;

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerEnter(PointerEventData&) override { pointerInside_ = true; }
    void OnPointerExit(PointerEventData&) override { pointerInside_ = false; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData&) override { pointerDown_ = false; }

protected:
    template <class T> static void AddSelectableFields(FieldList<T>& f) {
        f("interactable", inherited<T>(&T::interactable))("transition", inherited<T>(&T::transition))("colors", inherited<T>(&T::colors))(
            "targetGraphic", inherited<T>(&T::targetGraphic));
    }
    bool pointerDown_ = false;

private:
    void applyTint(bool instant);
    Color tintFrom_{1, 1, 1, 1}, tintTo_{1, 1, 1, 1};
    float tintElapsed_ = 0;
    bool started_ = false;
    bool pointerInside_ = false;
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::Transition, {{"None", Engine::Transition::None}, {"ColorTint", Engine::Transition::ColorTint}})
