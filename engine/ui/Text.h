#pragma once
// UI text label: UTF-8 (Chinese included) laid out in its rect with size, colour, alignment
// and line spacing, and colour markup (<color=#RRGGBB>..</color>, <b>, <i>, <size=N>) when
// supportRichText is on. Shadow and Outline add the usual text effects.
#include <string>

#include "engine/render/Graphics.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
  public:
    const std::string& text() const { return text_; }
    void set_text(std::string value) { text_ = std::move(value); }

    int fontSize = 28;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Shrinks the font (down to resizeTextMinSize) until the text fits its rect, never
    // growing past resizeTextMaxSize.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    std::string font;  // font file; empty = the default CJK font

    // The style the text is drawn with (best fit applied for the current rect).
    TextStyle style() const;
    // The font size actually used (differs from fontSize with best fit).
    int fontSizeUsed() const;
    // Unwrapped width, and height when wrapped at the current rect width.
    float preferredWidth() const override;
    float preferredHeight() const override;

    void Draw(const UIDrawContext& context) override;

    // Input fields show a caret after the text while focused.
    bool showCaret = false;

  private:
    TextStyle BaseStyle(int size) const;
    std::string text_;
    // Best-fit result for the last text and rect, so it is not searched every frame.
    struct FitCache {
        std::string text;
        Vector2 size{-1, -1};
        int minSize = 0, maxSize = 0, result = 0;
        FontStyle fontStyle = FontStyle::Normal;
        float lineSpacing = 0;
        bool wrap = false, richText = false;
        std::string font;
    };
    mutable FitCache fit_;
};

// Draws the graphic's text (or image) once more, offset and in another colour, behind it.
class Shadow : public Component {
  public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
};

// Four shadows around the text.
class Outline : public Shadow {};

}  // namespace engine
