#pragma once
// A one-line text entry: a click focuses it, typed text (the input's text
// events) goes in, Backspace removes the last character, Return ends the edit.
// While focused it asks the window for the platform's text entry.
#include <string>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace Engine {

class Text;

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

class InputField final : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
public:
    std::string text;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;    // code points; 0 = none
    ContentType contentType = ContentType::Standard;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    static void Fields(FieldList<InputField>& f);

    bool isFocused() const { return focused_; }
    void SetText(std::string s, bool notify = true);
    void ActivateInputField();
    void DeactivateInputField();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData&) override {}
    void OnSelect() override;
    void OnDeselect() override;

private:
    bool accepts(char32_t c, const std::u32string& sofar) const;
    void refresh();
    bool focused_ = false;
};

} // namespace Engine

BOUTIQUE_ENUM_NAMES(Engine::ContentType, {{"Standard", Engine::ContentType::Standard}, {"IntegerNumber", Engine::ContentType::IntegerNumber},
    {"DecimalNumber", Engine::ContentType::DecimalNumber}, {"Alphanumeric", Engine::ContentType::Alphanumeric}})
