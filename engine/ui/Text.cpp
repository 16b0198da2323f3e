/*
 * Turns a label's settings into TextStyle values and hands them to Graphics for measuring and
 * drawing. BaseStyle is the shared starting point without a colour. Drawing takes its size from
 * fontSizeUsed, which is either the plain field or a cached best-fit search, while the preferred
 * sizes measure at the plain fontSize. Draw puts shadows down first and the text last, so the text
 * ends up on top.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

TextStyle Text::BaseStyle(int size) const {
    TextStyle s;
    s.fontSize = size;
    s.fontStyle = fontStyle;
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.richText = supportRichText;
    s.clipVertically = verticalOverflow == VerticalWrapMode::Truncate;
    s.font = font;
    return s;
}

int Text::fontSizeUsed() const {
    if (!resizeTextForBestFit) return fontSize;
    RectTransform* rt = rectTransform();
    if (!rt) return fontSize;
    Vector2 size = rt->rect().size();
    int lo = std::max(1, resizeTextMinSize);
    int hi = std::max(lo, resizeTextMaxSize);
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    // A fresh cache holds maxSize 0 while hi is at least 1, so the first call cannot match and has
    // to search.
    if (fit_.text == text_ && fit_.size == size && fit_.minSize == lo && fit_.maxSize == hi &&
        fit_.fontStyle == fontStyle && fit_.lineSpacing == lineSpacing && fit_.wrap == wrap &&
        fit_.richText == supportRichText && fit_.font == font)
        return fit_.result;
    auto fits = [&](int s) {
        // Width 0 measures without wrapping. The half unit of slack keeps rounding in the measured
        // size from rejecting a size that fits exactly.
        TextMetrics m = Graphics::MeasureText(text_, BaseStyle(s), wrap ? size.x : 0);
        return m.height <= size.y + 0.5f && (wrap || m.width <= size.x + 0.5f);
    };
    // Fitting is monotonic in the size: the largest size that fits, by bisection.
    int best = lo;
    // With 10 to 40 the first try is 25; if it fits the search goes on in 26 to 40, otherwise in
    // 10 to 24. When no size fits, best stays at lo.
    int a = lo, b = hi;
    while (a <= b) {
        int mid = (a + b) / 2;
        if (fits(mid)) {
            best = mid;
            a = mid + 1;
        } else {
            b = mid - 1;
        }
    }
    fit_ = {text_, size, lo, hi, best, fontStyle, lineSpacing, wrap, supportRichText, font};
    return best;
}

TextStyle Text::style() const {
    TextStyle s = BaseStyle(fontSizeUsed());
    s.color = color();
    return s;
}

float Text::preferredWidth() const {
    if (text_.empty()) return 0;
    return Graphics::MeasureText(text_, BaseStyle(fontSize), 0).width;
}

float Text::preferredHeight() const {
    if (text_.empty()) return 0;
    RectTransform* rt = rectTransform();
    bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    float width = wrap && rt ? rt->rect().width : 0;
    return Graphics::MeasureText(text_, BaseStyle(fontSize), width > 0 ? width : 0).height;
}

void Text::Draw(const UIDrawContext& context) {
    RectTransform* rt = rectTransform();
    Color c = DrawColor(context.alpha);
    if (!rt || c.a <= 0) return;
    // The caret goes on a copy, so text_ and the best-fit size taken from it do not change as it
    // blinks.
    std::string shown = text_;
    // The caret blinks twice a second, in real time so a paused game still shows it.
    if (showCaret && std::fmod(Time::unscaledTime(), 1.f) < 0.5f) shown += "|";
    if (shown.empty()) return;
    TextStyle s = BaseStyle(fontSizeUsed());
    Rect rect = rt->rect();

    for (auto* shadow : gameObject()->GetComponents<Shadow>()) {
        if (!shadow->enabled()) continue;
        TextStyle ss = s;
        ss.color = shadow->effectColor;
        // A shadow alpha of 0.5 under a graphic alpha of 0.8 gives 0.4; without useGraphicAlpha
        // only the canvas groups' alpha fades it.
        ss.color.a *= shadow->useGraphicAlpha ? c.a : context.alpha;
        if (ss.color.a <= 0) continue;
        // Markup is removed so that the whole shadow keeps the effect colour.
        std::string plain = supportRichText ? Graphics::StripMarkup(shown) : shown;
        ss.richText = false;
        Vector2 d = shadow->effectDistance;
        std::vector<Vector2> offsets{d};
        // A distance of (1, -1) becomes (1, -1), (1, 1), (-1, -1) and (-1, 1), one copy towards
        // each corner.
        if (dynamic_cast<Outline*>(shadow)) offsets = {d, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
        for (Vector2 o : offsets)
            Graphics::DrawText(plain, rect, ss, context.transform * Matrix2D::Translate(o));
    }
    s.color = c;
    Graphics::DrawText(shown, rect, s, context.transform);
}

}  // namespace engine
