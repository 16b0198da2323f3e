#pragma once
// Layout checks on a shown UI tree, in design units of the 720 x 1280 surface: each shown text
// fits its own box, stays inside its parent's box and on the surface, a button's caption stays
// on one line, and no two shown buttons overlap. Each fault is one readable line.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace testing_support {

namespace layout_detail {

// Rounding of the text measure and of the scaled boxes.
constexpr float kSlack = 1.5f;

inline std::string PathOf(const engine::Transform* t) {
    std::string path = t->gameObject()->name();
    for (const engine::Transform* p = t->parent(); p; p = p->parent())
        path = p->gameObject()->name() + "/" + path;
    return path;
}

inline std::string Box(const engine::Rect& r) {
    auto n = [](float v) { return std::to_string(static_cast<int>(v + (v < 0 ? -0.5f : 0.5f))); };
    return "(" + n(r.x) + "," + n(r.y) + " " + n(r.width) + "x" + n(r.height) + ")";
}

inline bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.xMin() >= outer.xMin() - kSlack && inner.yMin() >= outer.yMin() - kSlack &&
           inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
}

inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
    return w > kSlack && h > kSlack;
}

// Shown: active, its own alpha and every canvas group above it not faded out.
inline bool Shown(const engine::GameObject* go) {
    if (!go->activeInHierarchy()) return false;
    for (const engine::Transform* t = go->transform(); t; t = t->parent())
        if (const auto* group = t->gameObject()->GetComponent<engine::CanvasGroup>())
            if (group->alpha() <= 0.01f) return false;
    return true;
}

// The box the text's glyphs take, placed by its alignment in its rect (local units): the
// line boxes' width and, in height, the font size of the last line plus the line pitch of
// the others (the font's line gap above the first line is not ink).
inline engine::Rect TextBox(const engine::Text* text, const engine::Rect& rect,
                            const engine::TextMetrics& m) {
    const float size = static_cast<float>(text->fontSizeUsed());
    const float h = size + m.lineHeight * static_cast<float>(std::max(0, m.lines - 1));
    const float w = m.width;
    const int anchor = static_cast<int>(text->alignment);
    const int column = anchor % 3;  // left, centre, right
    const int row = anchor / 3;     // upper, middle, lower
    const float x = column == 0   ? rect.xMin()
                    : column == 1 ? rect.xMin() + (rect.width - w) / 2
                                  : rect.xMax() - w;
    const float y = row == 0   ? rect.yMax() - h
                    : row == 1 ? rect.yMin() + (rect.height - h) / 2
                               : rect.yMin();
    return {x, y, w, h};
}

}  // namespace layout_detail

// Every layout fault under `root` (the root itself included).
inline std::vector<std::string> LayoutFaults(engine::Transform* root) {
    using namespace layout_detail;
    std::vector<std::string> faults;
    if (!root) return {"no root to check"};
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect surface{0, 0, static_cast<float>(engine::Screen::kDesignWidth),
                               static_cast<float>(engine::Screen::kDesignHeight)};

    std::vector<engine::Transform*> all{root};
    for (size_t i = 0; i < all.size(); ++i)
        for (engine::Transform* child : all[i]->children()) all.push_back(child);

    struct Shape {
        engine::Transform* t;
        engine::Rect screen;
    };
    std::vector<Shape> buttons;
    for (engine::Transform* t : all) {
        engine::GameObject* go = t->gameObject();
        if (!t->IsRect() || !Shown(go)) continue;
        auto* rt = static_cast<engine::RectTransform*>(t);
        const engine::Rect screen = engine::RectTransformUtility::GetScreenRect(rt);

        if (auto* button = go->GetComponent<engine::Button>();
            button && button->enabled() && button->IsInteractable()) {
            // A full-screen backdrop that takes taps is not a button among the others.
            if (screen.width * screen.height < surface.width * surface.height * 0.5f)
                buttons.push_back({t, screen});
        }

        auto* text = go->GetComponent<engine::Text>();
        if (!text || !text->enabled() || text->text().empty() || text->color().a <= 0.01f) continue;
        const engine::Rect local = rt->rect();
        if (local.width <= 0 || local.height <= 0) continue;
        const bool wrap = text->horizontalOverflow == engine::HorizontalWrapMode::Wrap;
        const engine::TextMetrics m =
            engine::Graphics::MeasureText(text->text(), text->style(), wrap ? local.width : 0);
        const engine::Rect glyphs = TextBox(text, local, m);
        // Local units to the surface: the rect's own scale (no rotation in these trees).
        const float sx = screen.width / local.width, sy = screen.height / local.height;
        const engine::Rect drawn{screen.x + (glyphs.x - local.x) * sx,
                                 screen.y + (glyphs.y - local.y) * sy, glyphs.width * sx,
                                 glyphs.height * sy};
        const std::string what = PathOf(t) + " \"" + text->text() + "\" " + Box(drawn);
        if (!Inside(drawn, screen)) faults.push_back(what + " leaves its own box " + Box(screen));
        if (engine::Transform* parent = t->parent(); parent && parent->IsRect()) {
            auto* prt = static_cast<engine::RectTransform*>(parent);
            const engine::Rect pbox = engine::RectTransformUtility::GetScreenRect(prt);
            if (pbox.width > 0 && pbox.height > 0 && !Inside(drawn, pbox))
                faults.push_back(what + " leaves its parent's box " + Box(pbox));
        }
        if (!Inside(drawn, surface)) faults.push_back(what + " leaves the surface");
        if (wrap && m.lines > 1) {
            // A wrapped text whose last line is one character ("拆" / "开"): the box is too
            // narrow by a hair, and the reader sees a stray glyph.
            std::string shorter = text->text();
            size_t cut = shorter.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(shorter[cut]) & 0xC0) == 0x80) --cut;
            shorter.erase(cut);
            const engine::TextMetrics less =
                engine::Graphics::MeasureText(shorter, text->style(), local.width);
            if (less.lines < m.lines)
                faults.push_back(what + " leaves one character on its last line");
        }
        const bool caption = t->parent() && t->parent()->GetComponent<engine::Button>();
        if (caption && m.lines > 1 && text->text().find('\n') == std::string::npos)
            faults.push_back(what + " wraps inside its button");
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const Shape& a = buttons[i];
            const Shape& b = buttons[j];
            // A button inside another (a cross on a card) is part of it.
            if (a.t->IsChildOf(b.t) || b.t->IsChildOf(a.t)) continue;
            if (Overlap(a.screen, b.screen))
                faults.push_back("buttons " + PathOf(a.t) + " " + Box(a.screen) + " and " +
                                 PathOf(b.t) + " " + Box(b.screen) + " overlap");
        }
    return faults;
}

}  // namespace testing_support
