/*
 * Builds the object trees of the panels from code and registers the builders with the engine's
 * templates. Register stores one builder under two names, and the name asked for decides the
 * theme, which the builder passes on to the pieces here to pick sprites and colours. A builder
 * usually starts with Frame and then hangs labels, buttons and pictures on the returned body, with
 * positions measured from the parent's centre. The functions keep no state of their own; the
 * caller adds the click listeners and keeps the pointers it needs.
 */
#include "sdk/panels/PanelTemplates.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantrel {

namespace {

using engine::Vector2;

constexpr std::string_view kArtRoot = "vantrel/";
constexpr Vector2 kCloseIconSize{72, 72};
// The smallest a button's caption shrinks to before it would leave the button.
constexpr int kButtonMinFont = 20;

// Both anchors sit at the parent's centre, so position is the offset from there and sizeDelta is
// the real size, whatever the size of the parent.
engine::RectTransform* Place(engine::GameObject* go, Vector2 position, Vector2 size) {
    engine::RectTransform* rt = go->rectTransform();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// The anchors span the parent, so sizeDelta is now what is added to the parent's size, and zero
// means an exact fit that follows it.
void Stretch(engine::GameObject* go) {
    engine::RectTransform* rt = go->rectTransform();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {0, 0};
}

}  // namespace

void PanelTemplates::Register(std::string_view panelName, Builder builder) {
    // The names are built as own strings and the builder is copied into both closures, so nothing
    // refers to the arguments after the return.
    const std::string normal(panelName);
    const std::string score = normal + std::string(kScoreSuffix);
    engine::Templates::Register(normal, [builder](engine::Transform* parent) {
        return builder(parent, PanelTheme::Normal);
    });
    engine::Templates::Register(
        score, [builder](engine::Transform* parent) { return builder(parent, PanelTheme::Score); });
}

engine::SpritePtr PanelTemplates::Sprite(PanelTheme theme, std::string_view name) {
    const std::string folder = theme == PanelTheme::Score ? "jf/" : "wz/";
    // A miss in the theme's folder is expected and tested for. For the score theme, "btn_close" is
    // tried as "vantrel/jf/btn_close", then as "vantrel/common/btn_close".
    if (auto own = engine::Sprites::Find(std::string(kArtRoot) + folder + std::string(name)))
        return own;
    return engine::Sprites::Get(std::string(kArtRoot) + "common/" + std::string(name));
}

PanelPalette PanelTemplates::Palette(PanelTheme theme) {
    // The values follow the field order of PanelPalette: ink, title, accent.
    if (theme == PanelTheme::Score)
        return {{0.16f, 0.27f, 0.42f, 1}, {1, 1, 1, 1}, {0.10f, 0.50f, 0.86f, 1}};
    return {{0.42f, 0.18f, 0.10f, 1}, {1, 0.96f, 0.82f, 1}, {0.86f, 0.22f, 0.16f, 1}};
}

// Builds root, then "Mask" and "UI" as siblings, then "Body" under "UI". The mask is outside "UI",
// so moving or fading "UI" leaves it alone, while the root's own CanvasGroup covers both.
PanelFrame PanelTemplates::Frame(engine::Transform* parent, std::string_view name, PanelTheme theme,
                                 Vector2 size, std::string_view title, Vector2 offset) {
    PanelFrame frame;
    frame.root = engine::GameObject::Create(std::string(name), parent, true);
    Stretch(frame.root);
    frame.root->AddComponent<engine::CanvasGroup>();

    auto* maskObject = engine::GameObject::Create("Mask", frame.root->transform(), true);
    // With stretched anchors the sizeDelta set next is added to the parent's size: over 720 x 1280
    // the mask becomes 1440 x 2560, reaching 360 past each side and 640 past top and bottom.
    Stretch(maskObject);
    // Far beyond the surface: the dark cover also hides the game on tall screens.
    maskObject->rectTransform()->sizeDelta = {720, 1280};
    auto* maskImage = maskObject->AddComponent<engine::Image>();
    maskImage->set_color({0, 0, 0, 0});

    auto* uiObject = engine::GameObject::Create("UI", frame.root->transform(), true);
    Stretch(uiObject);
    uiObject->AddComponent<engine::CanvasGroup>();
    frame.ui = uiObject->transform();

    auto* bodyObject = engine::GameObject::Create("Body", frame.ui, true);
    Place(bodyObject, offset, size);
    auto* body = bodyObject->AddComponent<engine::Image>();
    body->sprite = Sprite(theme, "panel_bg");
    // Sliced drawing keeps the frame's corners unstretched, so one sprite serves bodies of any
    // size.
    body->type = engine::Image::Type::Sliced;
    frame.body = bodyObject->transform();

    if (!title.empty()) {
        auto* ribbonObject = engine::GameObject::Create("Title", frame.body, true);
        // The ribbon's centre lies 8 below the body's top edge. For a body 560 high that is y =
        // 272, so the 96 high ribbon spans 224 to 320 and stands 40 above the edge at 280.
        Place(ribbonObject, {0, size.y * 0.5f - 8}, {size.x * 0.78f, kTitleHeight});
        auto* ribbon = ribbonObject->AddComponent<engine::Image>();
        ribbon->sprite = Sprite(theme, "title_ribbon");
        ribbon->raycastTarget = false;
        Label(ribbonObject->transform(), "Lb_Title", title, 40, {0, 6}, {size.x * 0.7f, 70},
              Palette(theme).title);
    }
    return frame;
}

engine::Text* PanelTemplates::Label(engine::Transform* parent, std::string_view name,
                                    std::string_view text, int size, Vector2 position, Vector2 box,
                                    engine::Color color, engine::TextAnchor alignment) {
    auto* go = engine::GameObject::Create(std::string(name), parent, true);
    Place(go, position, box);
    auto* label = go->AddComponent<engine::Text>();
    label->set_text(std::string(text));
    label->fontSize = size;
    label->alignment = alignment;
    label->set_color(color);
    // Text takes no taps, so a label lying on a button does not block it.
    label->raycastTarget = false;
    return label;
}

engine::Button* PanelTemplates::Button(engine::Transform* parent, std::string_view name,
                                       std::string_view label, PanelTheme theme,
                                       PanelButtonStyle style, Vector2 position, Vector2 size) {
    auto* go = engine::GameObject::Create(std::string(name), parent, true);
    Place(go, position, size);
    auto* image = go->AddComponent<engine::Image>();
    image->sprite =
        Sprite(theme, style == PanelButtonStyle::Confirm ? "btn_confirm" : "btn_cancel");
    image->type = engine::Image::Type::Sliced;
    auto* button = go->AddComponent<engine::Button>();
    button->targetGraphic = image;
    // White ink goes on the confirm art in both themes; the cancel button takes the theme's body
    // ink.
    const engine::Color ink =
        style == PanelButtonStyle::Confirm ? engine::Color{1, 1, 1, 1} : Palette(theme).ink;
    // The caption box is 16 narrower and 8 lower than the button: 224 x 80 at the default 240 x
    // 88. The caption starts at size 36 and can shrink to 20.
    OneLine(Label(go->transform(), "Text", label, 36, {0, 2}, {size.x - 16, size.y - 8}, ink),
            kButtonMinFont);
    return button;
}

void PanelTemplates::OneLine(engine::Text* label, int minSize) {
    if (!label) return;
    label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    label->resizeTextForBestFit = true;
    // The upper limit is the font size at the time of the call, so set fontSize first.
    label->resizeTextMaxSize = label->fontSize;
    // The lower limit never exceeds the upper: a label of size 16 with a minSize of 20 gets 16 for
    // both.
    label->resizeTextMinSize = std::min(minSize, label->fontSize);
}

engine::Button* PanelTemplates::CloseIcon(engine::Transform* parent, std::string_view name,
                                          PanelTheme theme, Vector2 position) {
    auto* go = engine::GameObject::Create(std::string(name), parent, true);
    Place(go, position, kCloseIconSize);
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = Sprite(theme, "btn_close");
    auto* button = go->AddComponent<engine::Button>();
    // The image keeps its raycastTarget untouched, unlike Picture, because the taps must land on
    // it.
    button->targetGraphic = image;
    return button;
}

engine::Image* PanelTemplates::Picture(engine::Transform* parent, std::string_view name,
                                       engine::SpritePtr sprite, Vector2 position, Vector2 size) {
    auto* go = engine::GameObject::Create(std::string(name), parent, true);
    Place(go, position, size);
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = std::move(sprite);
    // Switched off so that a picture laid over a button does not swallow its taps.
    image->raycastTarget = false;
    return image;
}

engine::Button* PanelTemplates::PictureButton(engine::Transform* parent, std::string_view name,
                                              engine::SpritePtr sprite, Vector2 position,
                                              Vector2 size) {
    engine::Image* image = Picture(parent, name, std::move(sprite), position, size);
    // Picture has just switched this off; without switching it on again the button would get no
    // taps.
    image->raycastTarget = true;
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = image;
    return button;
}

}  // namespace vantrel
