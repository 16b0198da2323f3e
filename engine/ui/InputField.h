#pragma once
// Keyboard text entry: a press focuses the field, typed text (Input::inputString) is added at
// the end, Backspace removes the last character, Return ends the edit, Escape restores the
// text from before the edit. Losing focus (a press elsewhere) ends the edit too.
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    enum class ContentType {
        Standard,
        IntegerNumber,  // optional leading '-', digits
        DecimalNumber,  // optional leading '-', digits, one '.'
        Alphanumeric,   // ASCII letters and digits
        Password,       // shown as '*'
        Pin             // digits, shown as '*'
    };
    enum class LineType { SingleLine, MultiLineNewline };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    // Maximum length in UTF-16 code units (0 = unlimited).
    int characterLimit = 0;
    bool readOnly = false;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Filtered by the content type and limit; notifies onValueChanged when it changes.
    void set_text(std::string value) { SetText(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { SetText(std::move(value), false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit (onEndEdit) when focused.
    void DeactivateInputField();

    // Keeps only the characters the content type accepts, cut at the limit.
    std::string Filter(const std::string& value, const std::string& before) const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    void Update() override;
    void OnDisable() override;

  private:
    void SetText(std::string value, bool notify);
    void Refresh();
    std::string text_;
    std::string textBeforeEdit_;
    bool focused_ = false;
};

}  // namespace engine
