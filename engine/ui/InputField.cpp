/*
 * Turns typed characters into edits at the end of a UTF-8 string while the field has focus.
 * Changes go through SetText, which repairs and filters the value, stores it, refreshes the
 * display and only then notifies. Focus begins in ActivateInputField, which keeps a copy of the
 * text for Escape, and ends in DeactivateInputField, which reports the final text. Selection and
 * focus can trigger each other, so focused_ is updated before the selection is changed.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/device/Input.h"
#include "engine/text/Utf.h"

namespace engine {

namespace {
// Code points of valid UTF-8 (bad bytes already replaced).
std::vector<char32_t> CodePoints(const std::string& utf8) {
    std::u16string u16 = ToUtf16(utf8);
    std::vector<char32_t> out;
    for (size_t i = 0; i < u16.size(); ++i) {
        char32_t c = u16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u16.size()) {
            // Joins a surrogate pair: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // low half is not checked, which relies on the input being valid UTF-8.
            c = 0x10000 + ((c - 0xD800) << 10) + (u16[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

void PopLastCodePoint(std::string& s) {
    if (s.empty()) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, so a three-byte character is
    // removed as a whole.
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
}  // namespace

std::string InputField::Filter(const std::string& value, const std::string&) const {
    std::string out;
    int units = 0;
    bool hasDot = false;
    for (char32_t c : CodePoints(value)) {
        bool ok = true;
        bool newline = c == '\n' || c == '\r';
        if (newline) {
            ok = lineType == LineType::MultiLineNewline && c == '\n' &&
                 (contentType == ContentType::Standard || contentType == ContentType::Password);
        } else if (c < 0x20 || c == 0x7F) {
            ok = false;
        } else {
            switch (contentType) {
                case ContentType::IntegerNumber:
                    // The sign is accepted only while nothing has been kept yet, so "-5-3" becomes
                    // "-53".
                    ok = IsDigit(c) || (c == '-' && out.empty());
                    break;
                case ContentType::DecimalNumber:
                    ok = IsDigit(c) || (c == '-' && out.empty()) || (c == '.' && !hasDot);
                    if (c == '.' && ok) hasDot = true;
                    break;
                case ContentType::Alphanumeric:
                    ok = IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                    break;
                case ContentType::Pin:
                    ok = IsDigit(c);
                    break;
                default:
                    break;
            }
        }
        if (!ok) continue;
        int size = c > 0xFFFF ? 2 : 1;
        // Stops at the first character that does not fit instead of trying later, shorter ones.
        // With limit 3 and two units used, a surrogate pair would make 4 and so ends the text.
        if (characterLimit > 0 && units + size > characterLimit) break;
        units += size;
        AppendUtf8(out, c);
    }
    return out;
}

void InputField::SetText(std::string value, bool notify) {
    std::string filtered = Filter(MakeValidUtf8(value), text_);
    // Compared after filtering: a rejected key changes nothing and raises no event, yet the
    // display is still refreshed.
    if (filtered == text_) {
        Refresh();
        return;
    }
    text_ = std::move(filtered);
    Refresh();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) {
        std::string shown = text_;
        if (contentType == ContentType::Password || contentType == ContentType::Pin)
            shown.assign(CodePoints(text_).size(), '*');
        // Typed '<' must show as written, never as markup.
        t->supportRichText = false;
        t->set_text(std::move(shown));
        t->showCaret = focused_ && !readOnly;
    }
    if (Graphic* p = placeholder.get()) p->set_enabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Selecting the object below can lead back here through OnSelect; setting the flag first keeps
    // textBeforeEdit_ from being overwritten during an edit.
    if (!focused_) {
        focused_ = true;
        textBeforeEdit_ = text_;
    }
    if (EventSystem::currentSelectedGameObject() != gameObject())
        EventSystem::SetSelectedGameObject(gameObject());
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left && !focused_) ActivateInputField();
}

void InputField::OnSelect() {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        SetText(textBeforeEdit_, true);
        DeactivateInputField();
        if (EventSystem::currentSelectedGameObject() == gameObject())
            EventSystem::SetSelectedGameObject(nullptr);
        return;
    }
    if (!readOnly) {
        std::string typed = Input::inputString();
        bool enter = Input::GetKeyDown(KeyCode::Return);
        if (enter && lineType == LineType::MultiLineNewline) typed += "\n";
        std::string next = text_;
        if (!typed.empty()) next = Filter(text_ + typed, text_);
        // Runs after the typed text is added, so Backspace in the same frame removes the newest
        // accepted character.
        if (Input::GetKeyDown(KeyCode::Backspace)) PopLastCodePoint(next);
        if (next != text_) SetText(next, true);
        // The text is stored first, so onEndEdit also reports characters typed in the same frame
        // as Return.
        if (enter && lineType == LineType::SingleLine) {
            DeactivateInputField();
            if (EventSystem::currentSelectedGameObject() == gameObject())
                EventSystem::SetSelectedGameObject(nullptr);
        }
    } else if (Input::GetKeyDown(KeyCode::Return)) {
        DeactivateInputField();
    }
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace engine
