/*
 * Edits a string from the frame's typed characters while the field has focus. Update decodes the
 * UTF-8 text to code points, filters and edits them, and hands the result to SetText, which
 * refreshes the label and placeholder and raises the change event. ActivateInputField requests the
 * UI system's selection, OnSelect sets the focus flag, and OnDeselect clears it and raises the end
 * event.
 */
#include "platform/ui/InputField.h"

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/InputState.h"
#include "platform/text/TextShaper.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace Engine {

BOUTIQUE_COMPONENT(InputField)

namespace {
// Picks one to four bytes by the size of the code point: the lead byte carries the top bits and
// each following byte six more. U+00E9 becomes C3 A9.
std::string encodeUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) { out += static_cast<char>(0xE0 | (c >> 12)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
        else { out += static_cast<char>(0xF0 | (c >> 18)); out += static_cast<char>(0x80 | ((c >> 12) & 0x3F)); out += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); out += static_cast<char>(0x80 | (c & 0x3F)); }
    }
    return out;
}
} // namespace

void InputField::Fields(FieldList<InputField>& f) {
    AddSelectableFields(f);
    f("text", &InputField::text)("textComponent", &InputField::textComponent)("placeholder", &InputField::placeholder)(
        "characterLimit", &InputField::characterLimit)("contentType", &InputField::contentType);
}

void InputField::Start() {
    Selectable::Start();
    refresh();
}

void InputField::refresh() {
    if (Text* t = textComponent.get()) t->text = text;
    if (Graphic* p = placeholder.get()) p->gameObject().SetActive(text.empty());
}

void InputField::SetText(std::string s, bool notify) {
    // Unchanged text raises no event. Writing the public text field directly skips this method, so
    // neither the label nor the listeners hear of it.
    if (s == text) return;
    text = std::move(s);
    refresh();
    if (notify) onValueChanged(text);
}

// sofar holds the text including characters accepted earlier in the same frame. That is how a
// minus is allowed only in first place and a second point is refused: after "-1.5" another '.' is
// rejected.
bool InputField::accepts(char32_t c, const std::u32string& sofar) const {
    if (c < 0x20 || c == 0x7F) return false;  // control characters never go in
    switch (contentType) {
    case ContentType::Standard: return true;
    case ContentType::IntegerNumber: return (c >= '0' && c <= '9') || (c == '-' && sofar.empty());
    case ContentType::DecimalNumber:
        return (c >= '0' && c <= '9') || (c == '-' && sofar.empty()) || (c == '.' && sofar.find(U'.') == std::u32string::npos);
    case ContentType::Alphanumeric: return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return false;
}

void InputField::Update() {
    if (!focused_) return;
    auto* in = world().service<InputState>();
    if (!in) return;
    in->textInputWanted = true;
    std::u32string cur = TextShaper::DecodeUtf8(text);
    const std::u32string before = cur;
    for (char32_t c : TextShaper::DecodeUtf8(in->inputString())) {
        // Drops the rest of this frame's input once the limit is reached; text that is already
        // longer is not cut.
        if (characterLimit > 0 && static_cast<int>(cur.size()) >= characterLimit) break;
        if (accepts(c, cur)) cur.push_back(c);
    }
    // Runs after the typed characters, so it removes the newest one. Working on code points means
    // a multi-byte character goes as a whole.
    if (in->GetKeyDown(KeyCode::Backspace) && !cur.empty()) cur.pop_back();
    if (cur != before) SetText(encodeUtf8(cur));
    // Comes after SetText so that onEndEdit receives what was typed in this same frame.
    if (in->GetKeyDown(KeyCode::Return) || in->GetKeyDown(KeyCode::Escape)) DeactivateInputField();
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    UiSystem::Install(world()).SetSelected(&gameObject());
}

void InputField::DeactivateInputField() {
    auto* ui = world().service<UiSystem>();
    if (ui && ui->selected() == &gameObject()) ui->SetSelected(nullptr);
    else OnDeselect();
}

void InputField::OnSelect() {
    if (IsInteractable()) focused_ = true;
}

void InputField::OnDeselect() {
    // Makes repeated calls harmless: onEndEdit fires once per focus. The flag is cleared before
    // the callback, so a handler that ends the edit again returns here.
    if (!focused_) return;
    focused_ = false;
    if (auto* in = world().service<InputState>()) in->textInputWanted = false;
    onEndEdit(text);
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

} // namespace Engine
